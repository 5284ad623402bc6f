// The texts that the encoder pages show for the result of an encoding switch
// (CEncoder::SetEncoder): one table from result code to string id, shared by the Dolby
// Digital Live page, the DTS page and the combined page, which differ only in where they
// show the text and in the text of one code.
//
// Codes 0, 1, 3, 1000, 1001 and 0xFFFFFFFF show nothing; every code the table does not name
// shows the general failure text.
#pragma once

#include <windows.h>

#include "classlib/afxstr.h"

// Sent or posted to an encoder page or dialog: show the status text of the running
// encoding again.
enum : UINT { WM_ENCODER_STATUS_TEXT = WM_USER + 3000 };

// The page that shows the text; code 600 has a text of its own on each.
enum class EncoderStatusPage {
    DolbyDigitalLive,
    DTS,
    Combined,
};

// The string id of the code's text on the page, 0 for a code that shows nothing. Code 301
// also appends kEncoderServiceName (EncoderStatusText does).
UINT EncoderStatusStringId(DWORD code, EncoderStatusPage page);

// The text of the code on the page, loaded from the resource module: FALSE (text untouched)
// for a code that shows nothing. A string the resource module lacks gives an empty text
// (code 301 then gives the service's name alone).
BOOL EncoderStatusText(DWORD code, EncoderStatusPage page, CString* text);

// What follows string 464 for code 301, with nothing between.
inline constexpr wchar_t kEncoderServiceName[] = L"(QZAudSvc.exe)";
