// The neighbours' services as this build has them: none of them is built yet, so each call does
// nothing (no consent, the picture mode stays as it is).
#include "editor/EditorServices.h"

namespace Wembrix::Hushwarden
{
EditorServices defaultEditorServices() { return {}; }
}  // namespace Wembrix::Hushwarden
