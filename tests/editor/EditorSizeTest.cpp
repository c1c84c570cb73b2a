// The editor's size on its design canvas: the opening size from the stored one, the fixed ratio
// and its limits, and the size published back to the processor.
#include "editor/EditorSize.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace Wembrix::Hushwarden;
using Wembrix::Testing::EditorRig;

// Each case gives a stored width and height, then the opening width and tall-layout height that
// follow. Any zero or negative part falls back to the minimum 1000 x 655, as with 1500 x 0. A size
// just under the minimum is raised to it, and anything past 2800 x 1834 is cut to that.
TEST (EditorSize, OpeningSizeFromTheStoredSize)
{
    struct Case
    {
        int storedWidth, storedHeight, width, height;
    };
    for (const auto& c :
         { Case { 0, 0, 1000, 655 }, Case { 1500, 982, 1500, 982 }, Case { 1200, 786, 1200, 786 },
           Case { 999, 654, 1000, 655 }, Case { 1500, 0, 1000, 655 }, Case { -7, 3, 1000, 655 },
           Case { 2800, 1834, 2800, 1834 }, Case { 2801, 1835, 2800, 1834 }, Case { 1000000, 655000, 2800, 1834 } })
    {
        // Only the width is chosen here. The height is then derived from it with heightFor, so the
        // stored height counts only for the fallback to the minimum.
        const int width = EditorSize::openingWidth (c.storedWidth, c.storedHeight);
        EXPECT_EQ (width, c.width) << c.storedWidth;
        EXPECT_EQ (EditorSize::heightFor (width, true), c.height) << c.storedWidth;
    }
    // 1500 / 1200 x 786 is exactly 982.5: ties go to the even neighbour. 1501 gives 983.2.
    EXPECT_EQ (EditorSize::heightFor (1500, true), 982);
    EXPECT_EQ (EditorSize::heightFor (1501, true), 983);
    // With false, the ratio is 1200 x 720 instead of 1200 x 786, so 1200 wide gives 720.
    EXPECT_EQ (EditorSize::heightFor (1200, false), 720);
}

// Both layouts share the widths 1000 and 2800. The heights follow from each ratio: 1000 x 786 /
// 1200 rounds to 655 and 2800 x 786 / 1200 rounds to 1834, while 1000 x 720 / 1200 is 600 and 2800
// x 720 / 1200 is 1680.
TEST (EditorSize, LimitsOfBothLayouts)
{
    const auto tall = EditorSize::limitsFor (true);
    EXPECT_EQ (tall.minWidth, 1000);
    EXPECT_EQ (tall.minHeight, 655);
    EXPECT_EQ (tall.maxWidth, 2800);
    EXPECT_EQ (tall.maxHeight, 1834);
    EXPECT_NEAR (tall.aspectRatio, 1200.0 / 786.0, 1e-6);
    const auto small = EditorSize::limitsFor (false);
    EXPECT_EQ (small.minHeight, 600);
    EXPECT_EQ (small.maxHeight, 1680);
    EXPECT_NEAR (small.aspectRatio, 1200.0 / 720.0, 1e-6);
}

// A rig whose processor holds no usable size opens at the tall minimum. Its constrainer carries
// exactly the tall limits and ratio, and the size is written to the processor both on opening and
// on each later setSize.
TEST (EditorSize, EditorOpensAtTheStoredSizeAndPublishesItsOwn)
{
    {
        EditorRig rig;
        EXPECT_EQ (rig.editor->getWidth(), 1000);
        EXPECT_EQ (rig.editor->getHeight(), 655);
        auto* constrainer = rig.editor->getConstrainer();
        EXPECT_EQ (constrainer->getMinimumWidth(), 1000);
        EXPECT_EQ (constrainer->getMaximumWidth(), 2800);
        EXPECT_EQ (constrainer->getMinimumHeight(), 655);
        EXPECT_EQ (constrainer->getMaximumHeight(), 1834);
        EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1200.0 / 786.0, 1e-6);
        EXPECT_TRUE (rig.editor->isResizable());
        EXPECT_TRUE (rig.editor->isTallLayout());
        // The opening size is what the processor now stores.
        EXPECT_EQ (rig.processor.uiWidth.load(), 1000);
        EXPECT_EQ (rig.processor.uiHeight.load(), 655);

        rig.editor->setSize (1500, 982);
        EXPECT_EQ (rig.processor.uiWidth.load(), 1500);
        EXPECT_EQ (rig.processor.uiHeight.load(), 982);
    }
    // The stored size is set before a second editor is built on the same processor. That editor
    // reads it when it opens, so 1500 x 982 is kept and 1000000 is cut to 2800 x 1834.
    for (const int stored : { 1500, 1000000 })
    {
        EditorRig rig;
        rig.processor.uiWidth = stored;
        rig.processor.uiHeight = 982;
        Wembrix::Hushwarden::HushwardenEditor editor (rig.processor);
        EXPECT_EQ (editor.getWidth(), stored == 1500 ? 1500 : 2800);
        EXPECT_EQ (editor.getHeight(), stored == 1500 ? 982 : 1834);
    }
}

TEST (EditorSize, TimeAndLimitsRowReturnsTheTallLayout)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    // Width 1200 with height 720 matches the short ratio, so the editor reports the short layout.
    editor.setSize (1200, 720);
    EXPECT_FALSE (editor.isTallLayout());
    // Called with false at width 1200, it sets the tall layout's height of 786 and turns on the
    // state's extraRow flag.
    editor.setTimeAndLimitsOpen (false);
    EXPECT_EQ (editor.getHeight(), 786);
    EXPECT_TRUE (editor.isTallLayout());
    EXPECT_TRUE (editor.getState().extraRow);
    // Already tall: nothing changes.
    editor.setTimeAndLimitsOpen (true);
    EXPECT_EQ (editor.getHeight(), 786);
}
