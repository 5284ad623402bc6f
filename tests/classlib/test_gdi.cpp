// GDI objects: whoever holds a bitmap deletes it, once.
#include <gtest/gtest.h>

#include <windows.h>

#include "afxwin.h"

namespace {

// GetObjectType returns 0 for a handle that names no live GDI object, which is how a deleted
// bitmap is told from a kept one.
bool Exists(HGDIOBJ object) { return GetObjectType(object) != 0; }

TEST(GdiObject, DeletesWhatItHoldsWhenReplacedOrDestroyed)
{
    HBITMAP first = CreateBitmap(8, 4, 1, 1, nullptr);
    HBITMAP second = CreateBitmap(6, 2, 1, 1, nullptr);
    HBITMAP kept = CreateBitmap(2, 2, 1, 1, nullptr);
    {
        // The block ends the owners' lives before the handles are checked.
        CBitmap bitmap;
        BITMAP info = {};
        EXPECT_EQ(0, bitmap.GetBitmap(&info)) << "nothing held";
        EXPECT_FALSE(bitmap.DeleteObject());
        EXPECT_FALSE(bitmap.Attach(nullptr));

        ASSERT_TRUE(bitmap.Attach(first));
        ASSERT_NE(0, bitmap.GetBitmap(&info));
        EXPECT_EQ(8, info.bmWidth);
        ASSERT_TRUE(bitmap.Attach(second));
        EXPECT_FALSE(Exists(first)) << "the bitmap held before is deleted";
        EXPECT_EQ(second, static_cast<HBITMAP>(bitmap));

        CBitmap other;
        other.Attach(kept);
        // Detach leaves other with nothing to delete, so kept outlives it and the test has to
        // delete it itself at the end.
        EXPECT_EQ(kept, other.Detach());
    }
    EXPECT_FALSE(Exists(second)) << "deleted with its owner";
    EXPECT_TRUE(Exists(kept)) << "given up before its owner went";
    DeleteObject(kept);
}

} // namespace
