// The undo and redo lists.
#include "editor/UndoHistory.h"

namespace Wembrix::Hushwarden
{
void UndoHistory::push (juce::MemoryBlock snapshot)
{
    undoList.push_back (std::move (snapshot));
    // Trimming from the front keeps at most 64 snapshots, and the oldest is lost first.
    if (undoList.size() > limit)
        undoList.erase (undoList.begin());
    // The redo list is set aside rather than discarded, so dropPressSnapshot can bring it back.
    savedRedoList = std::move (redoList);
    redoList.clear();
}

juce::MemoryBlock UndoHistory::undo (juce::MemoryBlock present)
{
    jassert (canUndo());
    redoList.push_back (std::move (present));
    auto taken = std::move (undoList.back());
    undoList.pop_back();
    return taken;
}

juce::MemoryBlock UndoHistory::redo (juce::MemoryBlock present)
{
    jassert (canRedo());
    undoList.push_back (std::move (present));
    auto taken = std::move (redoList.back());
    redoList.pop_back();
    return taken;
}

void UndoHistory::dropPressSnapshot()
{
    if (! undoList.empty())
        undoList.pop_back();
    // Restored only when nothing has refilled the redo list since the push.
    if (redoList.empty())
        redoList = std::move (savedRedoList);
    savedRedoList.clear();
}
}  // namespace Wembrix::Hushwarden
