// The arrays: growth by InsertAt and SetAtGrow, removal ranges, and refusals of bad indexes.
#include <gtest/gtest.h>

#include "afxcoll.h"

namespace {

TEST(Collections, GrowInsertRemove)
{
    CDWordArray rates;
    EXPECT_EQ(0, rates.Add(44100));
    EXPECT_EQ(1, rates.Add(48000));
    rates.InsertAt(0, 32000);
    rates.InsertAt(5, 192000);   // past the end: the gap is filled with 0
    ASSERT_EQ(6, rates.GetSize());
    const DWORD expected[] = {32000, 44100, 48000, 0, 0, 192000};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], rates[i]) << "index " << i;

    // Takes out the two zeros that filled the gap, so 192000 moves from index 5 to index 3.
    rates.RemoveAt(3, 2);
    EXPECT_EQ(4, rates.GetCount());
    EXPECT_EQ(192000u, rates.GetAt(3));
    rates.SetAt(0, 96000);
    EXPECT_EQ(96000u, rates[0]);
    // Index 3 exists, but a range of two from there would end at 5 with only 4 elements, so the
    // whole call is refused and not shortened.
    EXPECT_THROW(rates.RemoveAt(3, 2), std::out_of_range);
    EXPECT_THROW(rates.GetAt(4), std::out_of_range);
    EXPECT_THROW(rates.SetAt(-1, 1), std::out_of_range);
    EXPECT_EQ(4, rates.GetSize()) << "a refused call changes nothing";

    rates.SetSize(2);
    EXPECT_EQ(2, rates.GetSize());
    rates.RemoveAll();
    EXPECT_TRUE(rates.IsEmpty());
}

TEST(Collections, PointerAndStringArrays)
{
    int a = 1, b = 2;
    CPtrArray pages;
    pages.Add(&a);
    // Growing from one element to four leaves indexes 1 and 2 unset; they must read as null.
    pages.SetAtGrow(3, &b);
    ASSERT_EQ(4, pages.GetSize());
    EXPECT_EQ(nullptr, pages[1]);
    EXPECT_EQ(&b, pages.GetAt(3));

    CStringArray names;
    names.Add(L"Speakers");
    names.Add(CString(L"Headphones"));
    names.InsertAt(1, CString(L"SPDIF"));
    // The insertion at 1 has moved "Headphones" to index 2, and the reference returned by [] lets
    // += change the stored string in place.
    names[2] += L" (front)";
    ASSERT_EQ(3, names.GetSize());
    EXPECT_STREQ(L"Speakers", names[0]);
    EXPECT_STREQ(L"SPDIF", names[1]);
    EXPECT_STREQ(L"Headphones (front)", names.GetAt(2));
    // Growing by SetSize must give usable empty strings at the new indexes 3 and 4.
    names.SetSize(5);
    EXPECT_TRUE(names[4].IsEmpty());
}

} // namespace
