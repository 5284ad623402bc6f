// CString: formatting as the pages use it, resource strings, ANSI text, and the slicing
// and buffer members at their edges.
#include <gtest/gtest.h>

#include <string>

#include "afxwin.h"
#include "afxstr.h"
#include "resources/resource.h"

namespace {

// Wraps FormatV so that a formatted string can stand as an expression in the case table. The
// arguments pass through C varargs unchecked, so each must have the type its conversion expects.
CString Fmt(LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    CString s;
    s.FormatV(format, args);
    va_end(args);
    return s;
}

TEST(CStringFormat, Conversions)
{
    struct Case { const char* name; CString got; const wchar_t* expected; };
    const Case cases[] = {
        // %s is wide, whatever the C library's wide printf family thinks.
        {"%s wide", Fmt(L"[%s]", L"Lautsprecher \u00fc\u4e2d"), L"[Lautsprecher \u00fc\u4e2d]"},
        {"%s width", Fmt(L"[%6s|%-6s]", L"ab", L"cd"), L"[    ab|cd    ]"},
        {"%s precision", Fmt(L"[%.3s]", L"abcdef"), L"[abc]"},
        {"%s NULL", Fmt(L"%s", static_cast<LPCWSTR>(nullptr)), L"(null)"},
        {"%hs and %S narrow", Fmt(L"%hs %S", "Line", "In"), L"Line In"},
        {"%ls wide", Fmt(L"%ls", L"Mic"), L"Mic"},
        // 22.05 is stored as 22.050000000000000710...; the C library rounds that up.
        {"%.1f", Fmt(L"%.1f kHz", 22.05), L"22.1 kHz"},
        {"%.1f exact half", Fmt(L"%.1f %.1f", 44.1, 0.25), L"44.1 0.2"},
        {"%d", Fmt(L"%d %d %i", 0, -48000, 2147483647), L"0 -48000 2147483647"},
        {"%u", Fmt(L"%u", 4294967295u), L"4294967295"},
        {"%x", Fmt(L"%x", 0xbeefu), L"beef"},
        {"%04X", Fmt(L"%04X", 0x1au), L"001A"},
        {"%08X", Fmt(L"%08X", 0x80004005u), L"80004005"},
        {"%c", Fmt(L"%c%c", L'\u00e9', L'A'), L"\u00e9A"},
        {"%%", Fmt(L"100%%"), L"100%"},
        {"%I64d", Fmt(L"%I64d", -5000000000LL), L"-5000000000"},
        {"%*d", Fmt(L"[%*d]", 4, 7), L"[   7]"},
        {"mixed", Fmt(L"%s: %d Hz, %.1f%%", L"Rate", 96000, 12.5), L"Rate: 96000 Hz, 12.5%"},
    };
    // All strings were formatted while the table was built; the loop only compares, and the case
    // name tells which conversion failed.
    for (const Case& c : cases) EXPECT_STREQ(c.expected, c.got) << "case " << c.name;

    CString s(L"keep");
    // The argument points into the string's own buffer, so Format has to finish reading it before
    // that buffer is released or overwritten.
    s.Format(L"%s-%s", static_cast<LPCWSTR>(s), L"x");
    EXPECT_STREQ(L"keep-x", s) << "formatting may read the string it replaces";
    s.AppendFormat(L"%d", 5);
    EXPECT_STREQ(L"keep-x5", s);
}

TEST(CStringResources, MissingIdLoadsAsEmptyText)
{
    HINSTANCE saved = AfxGetResourceHandle();
    AfxSetResourceHandle(GetModuleHandleW(nullptr));   // its string table lacks this id
    // Starting with text shows that a failed load clears the string and does not leave the old
    // content behind.
    CString text(L"previous");
    EXPECT_FALSE(text.LoadString(IDS_SHEET_OK));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(0, text.GetLength());
    // The resource handle outlives this test, so it is put back for the tests that follow.
    AfxSetResourceHandle(saved);
}

TEST(CStringResources, LoadsFromTheResourceModule)
{
    WCHAR path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring satellite(path);
    // Swaps the program's file name for the satellite's relative path: "D:\out\tests.exe" becomes
    // "D:\out\en-US\Quennet.dll.mui".
    satellite = satellite.substr(0, satellite.rfind(L'\\')) + L"\\en-US\\Quennet.dll.mui";
    HMODULE module = LoadLibraryW(satellite.c_str());
    ASSERT_NE(nullptr, module) << "the en-US satellite is built beside the tests";

    WCHAR copy[256];
    // The Windows call supplies the reference text, so the test does not depend on the wording of
    // the resource. Requiring more than 0 characters keeps two empty strings from passing as
    // equal.
    ASSERT_GT(LoadStringW(module, IDS_SHEET_OK, copy, 256), 0);
    HINSTANCE saved = AfxGetResourceHandle();
    AfxSetResourceHandle(module);
    CString text;
    EXPECT_TRUE(text.LoadString(IDS_SHEET_OK));
    EXPECT_STREQ(copy, text);
    EXPECT_EQ(static_cast<int>(wcslen(copy)), text.GetLength()) << "no trailing text from the resource";
    // MAKEINTRESOURCEW packs the id into a pointer value that addresses no text, so the
    // constructor must recognise it before reading any characters.
    EXPECT_STREQ(copy, CString(MAKEINTRESOURCEW(IDS_SHEET_OK))) << "an id given as text loads the string";
    // Restored before FreeLibrary, or the resource handle would name an unloaded module.
    AfxSetResourceHandle(saved);
    FreeLibrary(module);
}

TEST(CStringAnsi, ConvertsWithTheThreadCodePage)
{
    EXPECT_STREQ(L"Line In", CString("Line In"));
    EXPECT_TRUE(CString(static_cast<LPCSTR>(nullptr)).IsEmpty());
    EXPECT_TRUE(CString(static_cast<LPCWSTR>(nullptr)).IsEmpty());
    // The thread's code page, not a byte-for-byte widening: in 1252, 0x80 is the euro sign.
    if (GetACP() == 1252) {
        EXPECT_STREQ(L"Caf\u00e9 \u20ac", CString("Caf\xe9 \x80"));
    } else {
        WCHAR expected[16];
        // On other code pages the expected text comes from converting the same bytes with
        // CP_THREAD_ACP; -1 converts the terminator too, so expected can be compared as a string.
        MultiByteToWideChar(CP_THREAD_ACP, 0, "Caf\xe9 \x80", -1, expected, 16);
        EXPECT_STREQ(expected, CString("Caf\xe9 \x80"));
    }
    CString s;
    s = "abc";
    EXPECT_STREQ(L"abc", s);
}

TEST(CStringEdit, SearchSliceAndCompareAtTheEdges)
{
    const CString path(L"C:\\Dir\\Quennet.dll");
    // The indexes below follow from the backslashes at 2 and 6, the 'Q' at 7, the extension's 'd'
    // at 15 and a length of 18.
    EXPECT_EQ(6, path.ReverseFind(L'\\'));
    EXPECT_EQ(-1, path.ReverseFind(L'/'));
    EXPECT_EQ(2, path.Find(L'\\'));
    // The search starts at 3, just past the first backslash, and so finds the second; a start
    // beyond the end, as in the next line, finds nothing.
    EXPECT_EQ(6, path.Find(L'\\', 3));
    EXPECT_EQ(-1, path.Find(L'\\', 100));
    EXPECT_EQ(7, path.Find(L"Quennet"));
    EXPECT_EQ(-1, path.Find(L"Quennet", 8));
    EXPECT_STREQ(L"Quennet.dll", path.Mid(7));
    EXPECT_STREQ(L"Dir", path.Mid(3, 3));
    EXPECT_STREQ(L"", path.Mid(50, 2));
    // Only three characters remain from index 15, so the count of 99 is cut to 3.
    EXPECT_STREQ(L"dll", path.Mid(15, 99));
    EXPECT_STREQ(L"C:", path.Left(2));
    EXPECT_STREQ(path, path.Left(99));
    EXPECT_STREQ(L"dll", path.Right(3));
    // A negative count acts as zero.
    EXPECT_STREQ(L"", path.Right(-1));
    EXPECT_EQ(L'Q', path.GetAt(7));
    // 18 equals the length, one past the last character at 17.
    EXPECT_THROW(path.GetAt(18), std::out_of_range);

    EXPECT_EQ(0, CString(L"Digital IO").CompareNoCase(L"DIGITAL io"));
    EXPECT_GT(CString(L"b").Compare(L"a"), 0);
    EXPECT_TRUE(CString(L"abc") == L"abc");
    EXPECT_TRUE(L"abc" != CString(L"abd"));
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
    CString upper(L"Stra\u00dfe mic");
    // Case mapping goes character by character: the sharp s stays as it is and does not grow into
    // "SS".
    EXPECT_STREQ(L"STRA\u00dfE MIC", upper.MakeUpper());
    EXPECT_STREQ(L"stra\u00dfe mic", upper.MakeLower());
    CString spaced(L" \t Speakers \r\n");
    EXPECT_STREQ(L"Speakers", spaced.Trim());

    // Evaluation runs left to right, so the CString in the first sum makes each later + an append
    // of a character or a literal.
    CString joined = L"A" + CString(L"B") + L'C' + L"D";
    joined += L'E';
    joined += CString(L"F");
    EXPECT_STREQ(L"ABCDEF", joined);
    EXPECT_STREQ(L"--", CString(L'-', 2));
}

TEST(CStringEdit, BufferAccess)
{
    CString text(L"old text");
    LPWSTR buffer = text.GetBuffer(64);
    wcscpy(buffer, L"new");
    // Without an argument the length is measured up to the first NUL. The buffer still holds
    // "text" after "new" and its NUL, and that remainder must not count.
    text.ReleaseBuffer();
    EXPECT_STREQ(L"new", text);
    EXPECT_EQ(3, text.GetLength());

    // A buffer filled to its end without a NUL keeps exactly its characters.
    buffer = text.GetBufferSetLength(4);
    wmemcpy(buffer, L"WXYZ", 4);
    text.ReleaseBuffer();
    EXPECT_STREQ(L"WXYZ", text);

    buffer = text.GetBuffer(10);
    wcscpy(buffer, L"123456");
    // An explicit length wins over the NUL: six characters were written, two are kept.
    text.ReleaseBuffer(2);
    EXPECT_STREQ(L"12", text);

    CString shorter(L"abcdef");
    shorter.GetBuffer(2);
    shorter.ReleaseBuffer();
    EXPECT_STREQ(L"abcdef", shorter) << "GetBuffer never shortens the text";
}

} // namespace
