// Shared by the service tests: a loopback HTTPS server that the services point at, a clean
// application-data folder, manifest texts, and waiting for the message thread.
#pragma once

#include "services/LoopbackServer.h"
#include "services/ServiceSettings.h"
#include "services/UpdatePackage.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace Wembrix::Testing
{
class ServiceTest : public ::testing::Test
{
protected:
    LoopbackServer server;

    void SetUp() override
    {
        ASSERT_TRUE (server.isRunning()) << "the loopback HTTPS server did not start";
        Standalone::setServiceBaseAddress (server.baseAddress());
        wembrixFolder().deleteRecursively();
    }

    void TearDown() override { Standalone::setServiceBaseAddress ({}); }

    static juce::File wembrixFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("WEMBRIX");
    }
};

inline juce::String manifestJson (const juce::String& version, const juce::String& package, const juce::String& digest,
                                  const juce::String& notes = "fixes")
{
    auto* o = new juce::DynamicObject();
    const juce::var root (o);
    o->setProperty ("version", version);
    o->setProperty ("pkg", package);
    o->setProperty ("sha256", digest);
    o->setProperty ("notes", notes);
    return juce::JSON::toString (root, true);
}

inline juce::MemoryBlock packageBytes (size_t size)
{
    juce::MemoryBlock block (size);
    for (size_t i = 0; i < size; ++i)
        static_cast<char*> (block.getData())[i] = (char) ((i * 131 + 7) & 0xff);
    return block;
}

inline juce::String digestOf (const juce::MemoryBlock& block)
{
    return Standalone::sha256Hex (block.getData(), block.getSize());
}

// Runs the message loop until the condition holds or the time is up (the default minute is only a
// safety net for a condition that never comes).
template <typename Condition>
bool dispatchUntil (Condition condition, int timeoutMs = 60000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}
}  // namespace Wembrix::Testing
