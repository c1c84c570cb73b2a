// The translation unit that carries a variant's precompiled JUCE headers (cmake/Core.cmake).
