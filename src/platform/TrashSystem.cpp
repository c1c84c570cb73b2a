// The system's own trash where it is not the freedesktop.org home trash.
#include "platform/Trash.h"

#if ! defined(__linux__)
namespace Wembrix::Platform
{
bool moveFileToTrash (const juce::File& file) { return file.moveToTrash(); }
}  // namespace Wembrix::Platform
#endif
