// Where the maker's service host lives and whose signature an update package must carry: the two
// settings the update, crash-report and bug-report services build on.
#pragma once

#include <juce_core/juce_core.h>

namespace Wembrix::Standalone
{
// The HTTPS base address of the maker's service host, without a trailing slash. Empty when the
// build names none (or names one that is not HTTPS): the services then reach nothing.
juce::String serviceBaseAddress();

// Replaces the base address for this process (tests point it at a loopback server); an empty text
// restores the built-in one.
void setServiceBaseAddress (const juce::String& address);

// The common name the signer's certificate of an update package must carry; never empty.
juce::String expectedPublisher();

bool hasExpectedPublisher();

// The maker's web site, opened where this build cannot take an update itself.
juce::String makerWebAddress();

// The update status message that says this build cannot verify a package signature; it names
// the maker's web site. No check of this build sends it; the settings sheet recognises it.
juce::String cannotVerifyMessage();
}  // namespace Wembrix::Standalone
