/*
 * Turns an encoding result code into the text a page shows. EncoderStatusStringId looks the code
 * up in a table and resolves the one row that depends on the page; EncoderStatusText loads that
 * string and adds the service name where needed.
 */
#include "pages/common/EncoderStatus.h"

#include "resources/resource.h"

namespace {

// Marks the row whose text depends on the page.
const UINT kPerPage = UINT(-1);

const struct {
    DWORD code;
    UINT text;  // 0: nothing is shown
} kStatusTexts[] = {
    {0, 0},
    {1, 0},
    {2, IDS_ENCODER_FAILED},
    {3, 0},
    {4, IDS_ENCODER_FAILED},
    {5, IDS_ENCODER_BAD_REQUEST},
    {6, IDS_ENCODER_NO_MEMORY},
    {100, IDS_ENCODER_DEVICE_REFUSED},
    {101, IDS_ENCODER_NO_OUTPUT},
    {102, IDS_ENCODER_BAD_SETTINGS},
    {103, IDS_ENCODER_BAD_REQUEST},
    {104, IDS_ENCODER_DEVICE_REFUSED},
    {200, IDS_ENCODER_NO_OUTPUT},
    {300, IDS_ENCODER_NO_RESPONSE},
    {301, IDS_ENCODER_SERVICE_MISSING},
    {500, IDS_ENCODER_BUSY},
    {600, kPerPage},
    {1000, 0},
    {1001, 0},
    {0xFFFFFFFF, 0},
};

// Code 600, by EncoderStatusPage.
const UINT kInUseTexts[] = {IDS_ENCODER_IN_USE_DDL, IDS_ENCODER_IN_USE_DTS, IDS_ENCODER_IN_USE_COMBINED};

} // namespace

UINT EncoderStatusStringId(DWORD code, EncoderStatusPage page)
{
    // A linear search in which the first matching row decides, so a code should have one row.
    for (const auto& row : kStatusTexts) {
        if (row.code != code)
            continue;
        // The page's enum value indexes kInUseTexts, so both must keep the same order: code 600 on
        // the DTS page takes element 1.
        return row.text == kPerPage ? kInUseTexts[static_cast<int>(page)] : row.text;
    }
    return IDS_ENCODER_FAILED;
}

BOOL EncoderStatusText(DWORD code, EncoderStatusPage page, CString* text)
{
    UINT id = EncoderStatusStringId(code, page);
    if (id == 0 || !text)
        return FALSE;
    text->LoadString(id);
    // The test is on the string, not the code, so another row given this string would get the
    // service name too.
    if (id == IDS_ENCODER_SERVICE_MISSING)
        *text += kEncoderServiceName;
    return TRUE;
}
