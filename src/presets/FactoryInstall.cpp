// The two install stages: alias migration, then the current bank's files.
#include "presets/FactoryInstall.h"

#include "presets/BankVersions.h"
#include "presets/FactoryBank.h"
#include "presets/PresetAliases.h"
#include "presets/PresetFiles.h"
#include "presets/PresetTree.h"
#include "presets/RackTexts.h"
#include "presets/RemovalList.h"

#include <map>

namespace Wembrix::Hushwarden
{
namespace
{
constexpr int editedNameCount = 9;

// A preset file's comparison form and its stamp ("factory" as text, empty when missing).
struct ParsedPreset
{
    juce::String rackText;
    juce::String stamp;
};

// What the install finds at a preset file's place.
struct FoundPreset
{
    enum Kind
    {
        unreadable,  // not a regular file, not readable, too large, or behind a link out of the root
        unparsed,  // read whole, but not JSON: a write cut short, never the user's edit
        parsed,
    } kind = unreadable;
    ParsedPreset preset;
};

FoundPreset findPresetFile (const juce::File& file, const juce::File& root)
{
    if (! liesInsideRoot (file, root))
        return {};
    const auto bytes = readBoundedFile (file);
    if (! bytes.has_value())
        return {};
    const auto json = parsePresetText (bytes->getData(), bytes->getSize());
    if (! json.has_value())
        return { FoundPreset::unparsed, {} };
    return { FoundPreset::parsed,
             { canonicalRackText (json->getProperty ("rack", {})), json->getProperty ("factory", {}).toString() } };
}

bool stampMatches (const ParsedPreset& file)
{
    return file.stamp.isNotEmpty() && file.stamp == factoryStamp (file.rackText);
}

// The version renditions of one install, made once each and only when asked for.
class VersionTexts
{
public:
    // Whether the rendition of some version 0..5 (tried in that order) of the name equals the text.
    bool anyEquals (const char* name, const juce::String& rackText)
    {
        for (int version = 0; version < bankVersionCount; ++version)
        {
            const auto key = std::make_pair (juce::String::fromUTF8 (name), version);
            auto found = texts.find (key);
            if (found == texts.end())
                found = texts.emplace (key, versionRenditionText (name, version)).first;
            if (found->second.has_value() && *found->second == rackText)
                return true;
        }
        return false;
    }

private:
    std::map<std::pair<juce::String, int>, std::optional<juce::String>> texts;
};

juce::File presetFileOf (const juce::File& root, const char* category, const char* name)
{
    return root.getChildFile (juce::String::fromUTF8 (category))
        .getChildFile (juce::String::fromUTF8 (name) + presetExtension);
}

juce::String editedBaseName (const PresetAlias& alias)
{
    if (alias.newName != nullptr)
        return juce::String::fromUTF8 (alias.newName);
    return juce::String::fromUTF8 (alias.category) + " - "
        + juce::String::fromUTF8 (alias.oldName).fromFirstOccurrenceOf (" - ", false, false);
}

class Installer
{
public:
    explicit Installer (const juce::File& r) : root (r), removals (r) {}

    void migrateAliases()
    {
        for (const auto& alias : presetAliases())
            migrate (alias);
    }

    void installBank()
    {
        for (const auto& row : factoryBank())
            install (row);
    }

    InstallReport report;

private:
    void count (bool ok, int& tally)
    {
        if (ok)
            ++tally;
        else
            ++report.failures;
    }

    void migrate (const PresetAlias& alias)
    {
        const auto file = presetFileOf (root, alias.category, alias.oldName);
        const auto* target = alias.newName != nullptr ? factoryPresetNamed (alias.newName) : nullptr;

        // A preset the user removed under its old name stays removed under its new one.
        if (target != nullptr && removals.contains (relativePresetPath (file, root)))
        {
            const auto targetPath = relativePresetPath (presetFileOf (root, target->category, target->name), root);
            if (! removals.contains (targetPath) && ! removals.append (targetPath))
                ++report.failures;
        }

        if (! file.existsAsFile())
            return;
        const auto found = findPresetFile (file, root);
        if (found.kind != FoundPreset::parsed)
            return;
        const auto& parsed = found.preset;

        const bool unedited = stampMatches (parsed)
            || (alias.apply != nullptr && factoryPresetRackText (alias.apply) == parsed.rackText)
            || (target != nullptr
                && (factoryPresetRackText (target->apply) == parsed.rackText
                    || versions.anyEquals (target->name, parsed.rackText)));
        if (unedited)
        {
            count (file.deleteFile(), report.aliasesDeleted);
            return;
        }
        if (const auto copy = editedCopyName (file.getParentDirectory(), editedBaseName (alias)))
            count (file.moveFileTo (*copy), report.aliasesKept);
    }

    void install (const FactoryPreset& row)
    {
        const auto folder = root.getChildFile (juce::String::fromUTF8 (row.category));
        if (! folder.isDirectory() && ! folder.createDirectory())
        {
            ++report.failures;
            return;
        }
        const auto file = folder.getChildFile (juce::String::fromUTF8 (row.name) + presetExtension);
        if (removals.contains (relativePresetPath (file, root)))
            return;

        const auto rendition = renderedRackValue (row.apply);
        const auto current = canonicalRackText (rendition);
        if (! file.existsAsFile())
        {
            count (write (file, row, rendition, current), report.written);
            return;
        }
        const auto found = findPresetFile (file, root);
        const bool upToDate = found.kind == FoundPreset::parsed && found.preset.rackText == current;
        if (found.kind == FoundPreset::unreadable || upToDate)
            return;
        // A file that is no preset document was cut short by a failed write: it is repaired. Anything
        // else neither stamped nor an older rendition is the user's own edit: it stays.
        if (found.kind == FoundPreset::unparsed || stampMatches (found.preset)
            || versions.anyEquals (row.name, found.preset.rackText))
            count (write (file, row, rendition, current), report.refreshed);
    }

    static bool write (const juce::File& file, const FactoryPreset& row, const juce::var& rendition,
                       const juce::String& current)
    {
        auto* document = new juce::DynamicObject();
        const juce::var holder (document);
        document->setProperty ("unit", "HUSHWARDEN");
        document->setProperty ("rack", rendition);
        document->setProperty ("note", juce::String::fromUTF8 (row.description));
        document->setProperty ("factory", factoryStamp (current));
        return writeTextFile (file, presetDocumentText (holder));
    }

    const juce::File root;
    RemovalList removals;
    VersionTexts versions;
};
}  // namespace

InstallReport installFactoryPresets (const juce::File& root)
{
    Installer installer (root);
    installer.migrateAliases();
    installer.installBank();
    return installer.report;
}

std::optional<juce::File> editedCopyName (const juce::File& folder, const juce::String& baseName)
{
    for (int n = 1; n <= editedNameCount; ++n)
    {
        const auto suffix = n == 1 ? juce::String (" (edited)") : " (edited " + juce::String (n) + ")";
        const auto candidate = folder.getChildFile (baseName + suffix + presetExtension);
        if (! candidate.exists())
            return candidate;
    }
    return std::nullopt;
}
}  // namespace Wembrix::Hushwarden
