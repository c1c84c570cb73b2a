// The editor's own undo and redo history of whole processor states: snapshots are the state
// documents the processor writes, kept oldest first, at most 64 after a push. A press that turns
// out to be a click gives its snapshot back and restores the redo list it had set aside. Message
// thread only; the history lives and dies with the editor.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Wembrix::Hushwarden
{
class UndoHistory
{
public:
    static constexpr size_t limit = 64;

    // Appends a snapshot (dropping the oldest beyond 64) and sets the redo list aside.
    void push (juce::MemoryBlock snapshot);

    // Undo: the present state goes to the redo list and the newest snapshot is taken out to be
    // loaded. Redo: the other way round, without trimming. Only when the list has one.
    bool canUndo() const { return ! undoList.empty(); }
    bool canRedo() const { return ! redoList.empty(); }
    juce::MemoryBlock undo (juce::MemoryBlock present);
    juce::MemoryBlock redo (juce::MemoryBlock present);

    // The release of a press that did not move: the snapshot it pushed is dropped, and the redo
    // list it set aside comes back when nothing else has filled it.
    void dropPressSnapshot();
    // Every release that reaches the rule: the set-aside redo list is let go.
    void releaseSavedRedo() { savedRedoList.clear(); }

    const std::vector<juce::MemoryBlock>& undos() const { return undoList; }
    const std::vector<juce::MemoryBlock>& redos() const { return redoList; }
    size_t savedRedoCount() const { return savedRedoList.size(); }

private:
    std::vector<juce::MemoryBlock> undoList, redoList, savedRedoList;
};
}  // namespace Wembrix::Hushwarden
