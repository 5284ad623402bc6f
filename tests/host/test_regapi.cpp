// CRegApi against the real registry of the Wine prefix, and CWideStrBuf.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/RegApi.h"
#include "host/WideStrBuf.h"
#include "ScratchKey.h"

namespace {

// Each test gets a fresh fixture. The members are initialised in the order of their declaration,
// so scratch must stay above key, whose path it builds. Building that path does not make the
// registry key, and several tests rely on it being absent until something writes to it.
class RegApiTest : public ::testing::Test {
protected:
    ScratchKey scratch{L"RegApi"};
    CRegApi reg{HKEY_CURRENT_USER};
    std::wstring key = scratch.Path(L"Values");

    // Stores raw bytes as the given type, as another program might have.
    void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size)
    {
        HKEY k = nullptr;
        // Opens the key or makes it if it is absent, so a test can call SetRaw first. A failed
        // ASSERT leaves only this helper, and the test itself goes on.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &k, nullptr));
        // The size is in bytes and is stored as given. The caller decides whether a text keeps its
        // terminator, by counting it or not.
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), size));
        RegCloseKey(k);
    }

    // Gives the stored size in bytes, or 0xDEAD when the key or the value cannot be read. The
    // sizes the tests expect are 18 at most, so the two cannot be confused.
    DWORD StoredSize(const wchar_t* name, DWORD* type = nullptr)
    {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return 0xDEAD;
        DWORD size = 0;
        // With a null data pointer the call succeeds and reports the size and type alone, so no
        // buffer has to be large enough.
        LONG rc = RegQueryValueExW(k, name, nullptr, type, nullptr, &size);
        RegCloseKey(k);
        return rc == ERROR_SUCCESS ? size : 0xDEAD;
    }
};

TEST_F(RegApiTest, ReadDwordGivesTheDefaultUnlessTheValueIsFourBytes)
{
    const DWORD dword = 0x12345678;
    const BYTE two[2] = {1, 2};
    const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Little-endian: the lowest byte comes first, so these four read back as 0x11223344.
    const BYTE fourBinary[4] = {0x44, 0x33, 0x22, 0x11};
    SetRaw(L"Dword", REG_DWORD, &dword, 4);
    SetRaw(L"Two", REG_BINARY, two, 2);
    SetRaw(L"Eight", REG_BINARY, eight, 8);
    SetRaw(L"FourBinary", REG_BINARY, fourBinary, 4);
    // Two bytes are one wide character, the terminator alone.
    SetRaw(L"EmptyText", REG_SZ, L"", 2);

    // The expected results differ from what a partial read would leave: the two bytes of "Two"
    // would give 0x0201 and the first four of "Eight" 0x04030201, neither of them 65535.
    struct Case { const wchar_t* subkey; const wchar_t* name; DWORD defaultValue; DWORD expected; };
    // Kept in a named string because the table stores only its c_str() pointer, which must stay
    // valid through the loop.
    const std::wstring missingKey = scratch.Path(L"Missing");
    const Case cases[] = {
        {key.c_str(), L"Dword", 7, 0x12345678},
        {key.c_str(), L"FourBinary", 7, 0x11223344},   // any type of 4 bytes is taken
        {key.c_str(), L"Absent", 0xFFFFFFFF, 0xFFFFFFFF},
        {key.c_str(), L"Absent", 65535, 65535},
        {key.c_str(), L"Two", 65535, 65535},
        {key.c_str(), L"Eight", 65535, 65535},
        {key.c_str(), L"EmptyText", 65535, 65535},
        {missingKey.c_str(), L"Dword", 42, 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, reg.ReadDword(c.subkey, c.name, c.defaultValue, TRUE)) << "value " << c.name;
    EXPECT_FALSE(ScratchKey::Exists(HKEY_CURRENT_USER, missingKey)) << "a read must not create its key";
}

TEST_F(RegApiTest, WritesCreateTheKeyAndStoreTypedValues)
{
    // Shows that the key made by the next write was not there before.
    ASSERT_FALSE(ScratchKey::Exists(HKEY_CURRENT_USER, key));
    EXPECT_TRUE(reg.WriteDword(key.c_str(), L"Count", 3));
    EXPECT_TRUE(reg.WriteString(key.c_str(), L"Name", L"Speakers"));
    EXPECT_TRUE(reg.WriteString(key.c_str(), L"Empty", L""));
    const BYTE guid[16] = {0xA1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xF0};
    EXPECT_TRUE(reg.WriteBinary(key.c_str(), L"Mode", guid, sizeof(guid)));

    DWORD type = 0;
    EXPECT_EQ(4u, StoredSize(L"Count", &type));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
    // (8 + 1) characters of 2 bytes each make 18.
    EXPECT_EQ(18u, StoredSize(L"Name", &type)) << "8 characters and the terminator";
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    EXPECT_EQ(2u, StoredSize(L"Empty")) << "\"\" is stored as its terminator alone";
    EXPECT_EQ(16u, StoredSize(L"Mode", &type));
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);

    EXPECT_EQ(3u, reg.ReadDword(key.c_str(), L"Count", 0, TRUE));
    BYTE back[16] = {};
    EXPECT_TRUE(reg.ReadValue(key.c_str(), L"Mode", back, sizeof(back), TRUE));
    EXPECT_EQ(0, std::memcmp(guid, back, sizeof(guid)));
    // The value holds 16 bytes, so a buffer of 8 must give a failure and not the first half.
    BYTE tooSmall[8] = {};
    EXPECT_FALSE(reg.ReadValue(key.c_str(), L"Mode", tooSmall, sizeof(tooSmall), TRUE));
}

TEST_F(RegApiTest, ReadValueWithoutDataTestsExistenceWhateverTheSize)
{
    // 1000 bytes against the 260 passed below: a size that would be too small for a real read must
    // not matter when there is no buffer.
    std::string big(1000, 'x');
    SetRaw(L"Big", REG_BINARY, big.data(), static_cast<DWORD>(big.size()));
    EXPECT_TRUE(reg.ReadValue(key.c_str(), L"Big", nullptr, 260, TRUE));
    EXPECT_FALSE(reg.ReadValue(key.c_str(), L"Absent", nullptr, 260, TRUE));
}

TEST_F(RegApiTest, DeleteValueCreatesAMissingKeyAndReportsTheMissingValue)
{
    // Has to come before any write in this test, since the next check shows that this call alone
    // made the key.
    EXPECT_FALSE(reg.DeleteValue(key.c_str(), L"Absent"));
    EXPECT_TRUE(ScratchKey::Exists(HKEY_CURRENT_USER, key)) << "the delete opens the key for writing";

    ASSERT_TRUE(reg.WriteDword(key.c_str(), L"Gone", 1));
    EXPECT_TRUE(reg.DeleteValue(key.c_str(), L"Gone"));
    // The default 9 differs from the 1 that was stored, so getting 9 proves the value is gone.
    EXPECT_EQ(9u, reg.ReadDword(key.c_str(), L"Gone", 9, TRUE));
}

TEST_F(RegApiTest, ReadStringAlwaysEndsTheTextInsideTheBuffer)
{
    // Stored without terminators, as careless writers do. (Wine refuses to hand back a
    // REG_SZ that leaves no room for its terminator; Windows hands it back. The type is
    // not looked at, so a binary value shows the full-buffer case on both.)
    SetRaw(L"Exact", REG_BINARY, L"abcdef", 12);
    // 8 bytes are four characters without a terminator. They leave room in the 12-byte buffer, so
    // nothing is cut.
    SetRaw(L"Short", REG_SZ, L"abcd", 8);
    reg.WriteString(key.c_str(), L"Proper", L"Line In");

    struct Case { const wchar_t* name; const wchar_t* defaultText; BOOL read; const wchar_t* expected; };
    const Case cases[] = {
        {L"Exact", L"def", TRUE, L"abcde"},       // fills the buffer: the last character gives way
        {L"Short", L"def", TRUE, L"abcd"},
        {L"Proper", L"def", FALSE, L"def"},       // 8 characters with the NUL do not fit: default
        {L"Absent", L"def", FALSE, L"def"},
        {L"Absent", L"a long default", FALSE, L"a lon"},   // cut to the buffer
        {L"Absent", nullptr, FALSE, L""},
    };
    for (const Case& c : cases) {
        // Two characters longer than the size passed to ReadString. The '#' fill makes a write at
        // index 6, the first one past that size, visible.
        WCHAR buffer[8];
        wmemset(buffer, L'#', 8);
        // The size is in bytes: 6 characters are 12. "Line In" with its terminator takes 16 and
        // gives the default, while the 12 bytes of "Exact" fit but leave only 5 characters beside
        // the terminator.
        EXPECT_EQ(c.read, reg.ReadString(key.c_str(), c.name, c.defaultText, buffer, 6 * sizeof(WCHAR), TRUE))
            << "value " << c.name;
        EXPECT_STREQ(c.expected, buffer) << "value " << c.name;
        EXPECT_EQ(L'#', buffer[6]) << "written past the buffer, value " << c.name;
    }
}

TEST_F(RegApiTest, OpenKeyReadOnlyNeitherCreatesNorWrites)
{
    // Must run while the key is still absent. The writable open further down creates it, and only
    // then can a read-only open succeed.
    EXPECT_EQ(nullptr, CRegApi::OpenKey(HKEY_CURRENT_USER, key.c_str(), TRUE));
    EXPECT_FALSE(ScratchKey::Exists(HKEY_CURRENT_USER, key));

    HKEY created = CRegApi::OpenKey(HKEY_CURRENT_USER, key.c_str(), FALSE);
    ASSERT_NE(nullptr, created);
    CRegApi::CloseKey(created);

    CRegKeyHolder readOnly(CRegApi::OpenKey(HKEY_CURRENT_USER, key.c_str(), TRUE));
    ASSERT_TRUE(readOnly);
    DWORD one = 1;
    EXPECT_NE(ERROR_SUCCESS, RegSetValueExW(readOnly.get(), L"X", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4))
        << "a read-only key must refuse writes";
    CRegApi::CloseKey(nullptr);   // closing nothing is harmless
}

TEST_F(RegApiTest, DeleteKeyTreeRemovesNestedKeys)
{
    // Writing the deepest key first also creates Tree and A above it. Tree then has a nested
    // branch, a sibling and a value of its own, and RegDeleteKeyW refuses a key that still has
    // subkeys, so one plain delete would not do.
    ASSERT_TRUE(reg.WriteDword(scratch.Path(L"Tree\\A\\Deep").c_str(), L"V", 1));
    ASSERT_TRUE(reg.WriteDword(scratch.Path(L"Tree\\B").c_str(), L"V", 2));
    ASSERT_TRUE(reg.WriteDword(scratch.Path(L"Tree").c_str(), L"V", 3));
    EXPECT_TRUE(reg.DeleteKeyTree(scratch.Path(L"Tree").c_str()));
    EXPECT_FALSE(ScratchKey::Exists(HKEY_CURRENT_USER, scratch.Path(L"Tree")));
    EXPECT_TRUE(ScratchKey::Exists(HKEY_CURRENT_USER, scratch.Path())) << "the parent stays";
}

// --- CWideStrBuf ---

TEST(WideStrBuf, AssignTakesTextBelow260BytesAndRefusesLonger)
{
    const std::string text259(259, 'a');
    const std::string text260(260, 'b');

    CWideStrBuf buf(128);
    // The constructor takes a length, and the capacity adds one for the terminator.
    ASSERT_EQ(129, buf.m_capacity);
    EXPECT_STREQ(L"", buf.m_data);

    // Assign returns the characters written, terminator included, so 0 is free to mean a refusal.
    EXPECT_EQ(260, buf.Assign(text259.c_str())) << "259 characters and the terminator";
    EXPECT_EQ(std::wstring(259, L'a'), buf.m_data);
    // Remembered to show that the refusal below neither frees nor replaces the buffer.
    wchar_t* kept = buf.m_data;
    EXPECT_EQ(0, buf.Assign(text260.c_str()));
    EXPECT_EQ(kept, buf.m_data) << "a refused text leaves the buffer as it was";
    EXPECT_EQ(std::wstring(259, L'a'), buf.m_data);

    EXPECT_EQ(0, buf.Assign(nullptr));
    // Convert reports the same refusal as a null pointer.
    EXPECT_EQ(nullptr, buf.Convert(text260.c_str()));
}

TEST(WideStrBuf, AssignReplacesOnlyABufferTooSmall)
{
    CWideStrBuf sized(128);
    wchar_t* original = sized.m_data;
    EXPECT_EQ(6, sized.Assign("Line1"));
    EXPECT_EQ(original, sized.m_data) << "a buffer large enough is reused";
    EXPECT_EQ(129, sized.m_capacity);

    // 129 characters need 130: a capacity equal to the length is too small.
    const std::string text129(129, 'y');
    EXPECT_EQ(130, sized.Assign(text129.c_str()));
    EXPECT_EQ(130, sized.m_capacity);
    EXPECT_EQ(std::wstring(129, L'y'), sized.m_data);

    const std::string text200(200, 'x');
    // Growth is to the exact need, 200 + 1, with no spare room.
    EXPECT_EQ(201, sized.Assign(text200.c_str()));
    EXPECT_EQ(201, sized.m_capacity);
    EXPECT_EQ(std::wstring(200, L'x'), sized.m_data);

    CWideStrBuf empty;
    EXPECT_EQ(nullptr, empty.m_data);
    EXPECT_STREQ(L"Mic", empty.Convert("Mic"));
    EXPECT_EQ(4, empty.m_capacity);

    // Built from text: an empty holder that Assign fills, or leaves empty when it refuses.
    CWideStrBuf built("Speakers [USB Audio]");
    EXPECT_STREQ(L"Speakers [USB Audio]", built.m_data);
    // 20 characters and the terminator.
    EXPECT_EQ(21, built.m_capacity);
    const std::string text260(260, 'z');
    // The cast gives both list items the type const char*. With a bare nullptr the list's type
    // could not be deduced.
    for (const char* refused : {text260.c_str(), static_cast<const char*>(nullptr)}) {
        CWideStrBuf none(refused);
        EXPECT_EQ(nullptr, none.m_data);
        EXPECT_EQ(0, none.m_capacity);
    }

    // An exactly fitting buffer (capacity = length + 1) is kept too.
    CWideStrBuf exact(3);
    wchar_t* exactData = exact.m_data;
    // "abc" needs 3 + 1 = 4, the whole capacity of a buffer built for 3.
    EXPECT_EQ(4, exact.Assign("abc"));
    EXPECT_EQ(exactData, exact.m_data);
}

} // namespace
