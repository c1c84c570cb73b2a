// The coarse-pixel renderer: draw into a supersampled scratch, average each cell's block, and
// switch the cell on or off against a threshold or the Bayer matrix.
#include "look/Pixelated.h"

#include "look/ArtRelease.h"
#include "shell/ValueMappings.h"

#include <juce_events/juce_events.h>

#if JUCE_WINDOWS
#include <pthread.h>
#endif

#include <algorithm>
#include <memory>
#include <vector>

namespace Wembrix::UI
{
namespace
{
constexpr int kindCount = 3;

std::array<int, 256> makeBayer()
{
    // Order 2n from order n: quadrants 4M, 4M + 2 / 4M + 3, 4M + 1.
    std::array<int, 256> m {};
    for (int order = 1; order < 16; order *= 2)
    {
        const auto previous = m;
        for (int y = 0; y < order; ++y)
            for (int x = 0; x < order; ++x)
            {
                const int v = 4 * previous[(size_t) (y * 16 + x)];
                m[(size_t) (y * 16 + x)] = v;
                m[(size_t) (y * 16 + x + order)] = v + 2;
                m[(size_t) ((y + order) * 16 + x)] = v + 3;
                m[(size_t) ((y + order) * 16 + x + order)] = v + 1;
            }
    }
    return m;
}

// Per kind and thread: the scratch drawn into, one row of channel sums per output column and the
// row's cell brightness.
struct Scratch
{
    juce::Image image;
    std::vector<juce::uint32> sums;
    std::vector<int> brightness;
    bool registered = false;
    // Cleared when the thread ends, so that a release at shutdown that comes later (a message
    // thread may end before JUCE shuts down) leaves the freed scratch alone.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    Scratch() = default;
    Scratch (const Scratch&) = delete;
    Scratch& operator= (const Scratch&) = delete;
    ~Scratch() { *alive = false; }
};

struct ThreadScratch
{
    Scratch kinds[kindCount];
};

#if JUCE_WINDOWS
// Each thread's scratch lives on the heap under a thread key, whose destructor is handed it when the
// thread ends. A thread_local with a destructor would look its object up again at that point, which
// mingw's emulated thread storage has already dropped: it would find a fresh, zeroed one.
ThreadScratch& threadScratch()
{
    static const pthread_key_t key = []
    {
        pthread_key_t made {};
        const int failed = pthread_key_create (&made,
                                               [] (void* scratch) { delete static_cast<ThreadScratch*> (scratch); });
        jassert (failed == 0);
        juce::ignoreUnused (failed);
        return made;
    }();
    auto* mine = static_cast<ThreadScratch*> (pthread_getspecific (key));
    if (mine == nullptr)
    {
        mine = new ThreadScratch();
        pthread_setspecific (key, mine);
    }
    return *mine;
}
#else
// The C library keeps the module loaded until every thread that made one has ended.
ThreadScratch& threadScratch()
{
    thread_local ThreadScratch scratch;
    return scratch;
}
#endif

Scratch& scratchFor (PixelatedKind kind)
{
    auto& s = threadScratch().kinds[(int) kind];
    // Other threads free theirs when they end; the message thread's lives until JUCE shuts down.
    if (juce::MessageManager::existsAndIsCurrentThread())
        StaticArt::releaseAtShutdown (s.registered,
                                      [&s, alive = s.alive]
                                      {
                                          if (! *alive)
                                              return;
                                          s.image = {};
                                          s.sums = {};
                                          s.brightness = {};
                                      });
    return s;
}

struct PainterImages
{
    juce::Image images[kindCount];
    bool registered = false;
};

juce::Image& painterImage (PixelatedKind kind)
{
    static PainterImages painter;
    StaticArt::releaseAtShutdown (painter.registered,
                                  []
                                  {
                                      for (auto& image : painter.images)
                                          image = {};
                                  });
    return painter.images[(int) kind];
}

void prepareScratch (juce::Image& scratch, int width, int height)
{
    if (! scratch.isValid() || scratch.getWidth() < width || scratch.getHeight() < height)
    {
        const int w = std::max (width, scratch.isValid() ? scratch.getWidth() : 0);
        const int h = std::max (height, scratch.isValid() ? scratch.getHeight() : 0);
        scratch = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    }
    else
    {
        scratch.clear ({ 0, 0, width, height });
    }
}

int brightest (const juce::PixelARGB& p) { return std::max ({ p.getRed(), p.getGreen(), p.getBlue() }); }

// Each cell's brightness: the largest of its block's red, green and blue averages.
void cellBrightness (const juce::Image::BitmapData& scratch, int row, int columns, int n,
                     std::vector<juce::uint32>& sums, std::vector<int>& out)
{
    if (n == 1)
    {
        for (int k = 0; k < columns; ++k)
            out[(size_t) k] = brightest (*(const juce::PixelARGB*) scratch.getPixelPointer (k, row));
        return;
    }
    sums.assign ((size_t) columns * 3, 0);
    for (int y = row * n; y < row * n + n; ++y)
        for (int x = 0; x < columns * n; ++x)
        {
            const auto& p = *(const juce::PixelARGB*) scratch.getPixelPointer (x, y);
            auto* s = &sums[(size_t) (x / n) * 3];
            s[0] += p.getRed();
            s[1] += p.getGreen();
            s[2] += p.getBlue();
        }
    const auto area = (juce::uint32) (n * n);
    for (int k = 0; k < columns; ++k)
    {
        const auto* s = &sums[(size_t) k * 3];
        out[(size_t) k] = (int) std::max ({ s[0] / area, s[1] / area, s[2] / area });
    }
}
}  // namespace

const std::array<int, 256>& ditherMatrix()
{
    static const std::array<int, 256> matrix = makeBayer();
    return matrix;
}

juce::Point<int> pixelatedGridSize (juce::Rectangle<float> area, float pixelSize)
{
    const float p = std::max (pixelSize, 1.0f);
    return { std::max (4, DSP::nearestEven (area.getWidth() / p)),
             std::max (3, DSP::nearestEven (area.getHeight() / p)) };
}

int pixelatedSupersample (float pixelSize, int requested)
{
    if (requested > 0)
        return requested;
    return juce::jlimit (1, 16, DSP::nearestEven (std::max (pixelSize, 1.0f)));
}

void renderPixelated (PixelatedKind kind, juce::Image& output, juce::Rectangle<float> area, float pixelSize,
                      const PixelatedDrawing& drawing, int supersample, bool dither, juce::Colour colour)
{
    const auto grid = pixelatedGridSize (area, pixelSize);
    const int columns = grid.x, rows = grid.y;
    const int n = pixelatedSupersample (pixelSize, supersample);
    const int width = std::max (2, columns * n), height = std::max (2, rows * n);

    auto& scratch = scratchFor (kind);
    prepareScratch (scratch.image, width, height);
    {
        juce::Graphics g (scratch.image);
        g.reduceClipRegion (0, 0, width, height);
        if (drawing && ! area.isEmpty())
        {
            const float sx = (float) width / area.getWidth(), sy = (float) height / area.getHeight();
            g.addTransform (juce::AffineTransform::scale (sx, sy).translated (-area.getX() * sx, -area.getY() * sy));
            drawing (g);
        }
    }

    if (output.getWidth() != columns || output.getHeight() != rows || output.getFormat() != juce::Image::ARGB)
        output = juce::Image (juce::Image::ARGB, columns, rows, false, juce::SoftwareImageType());

    const auto on = colour.withAlpha ((juce::uint8) 255).getPixelARGB();
    juce::PixelARGB off;
    off.setARGB (0, 0, 0, 0);
    const auto& matrix = ditherMatrix();
    const juce::Image::BitmapData source (scratch.image, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (output, juce::Image::BitmapData::writeOnly);
    auto& brightness = scratch.brightness;
    brightness.resize ((size_t) columns);
    for (int r = 0; r < rows; ++r)
    {
        cellBrightness (source, r, columns, n, scratch.sums, brightness);
        for (int k = 0; k < columns; ++k)
        {
            const int b = brightness[(size_t) k];
            const bool lit = dither ? 256 * b > 255 * matrix[(size_t) ((r % 16) * 16 + k % 16)] + 128 : b >= 128;
            *(juce::PixelARGB*) target.getPixelPointer (k, r) = lit ? on : off;
        }
    }
}

void Skin::paintPixelated (juce::Graphics& g, PixelatedKind kind, juce::Rectangle<float> area, float pixelSize,
                           const PixelatedDrawing& drawing, int supersample, bool dither, juce::Colour colour)
{
    auto& image = painterImage (kind);
    renderPixelated (kind, image, area, pixelSize, drawing, supersample, dither, colour);
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (image, area, juce::RectanglePlacement::stretchToFit, false);
}
}  // namespace Wembrix::UI
