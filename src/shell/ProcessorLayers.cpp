// The program's processor layers.
#include "shell/ProcessorLayers.h"

namespace Wembrix::Standalone
{
ProcessorLayers& processorLayers() noexcept
{
    static constinit ProcessorLayers layers;
    return layers;
}
}  // namespace Wembrix::Standalone
