// CCallbackCookie: the context a page hands to a library that calls back on threads of its
// own (QZAudEp.dll's volume and control-change callbacks), in place of the page's address.
//
// A library that refuses an unregister may keep the registration and call it after the page
// object is gone. The cookie names an entry of one process-wide table of live callback
// targets: Issue enters the page's window object under a new cookie, Revoke (and the
// destructor) takes it out, and Post looks the cookie up and posts to the object's window
// of that moment, all under the table's lock. Once Revoke has returned no Post reaches the
// object, so a page that revokes before it goes is never read by a late callback. Cookies
// are not reused (the process-wide counter comes round only after 2^32 issues); 0 names
// nothing.
#pragma once

#include <windows.h>

class CWnd;

class CCallbackCookie {
public:
    CCallbackCookie() = default;
    // Revoke.
    ~CCallbackCookie() { Revoke(); }
    CCallbackCookie(const CCallbackCookie&) = delete;
    CCallbackCookie& operator=(const CCallbackCookie&) = delete;

    // A new cookie naming window, in place of the one held (which is revoked first, so that
    // callbacks of an earlier registration that the library kept reach nothing either).
    LONG Issue(CWnd* window);
    // Takes the held cookie out of the table; nothing when none is held.
    void Revoke();

    // From any thread: posts the message to the window of the cookie's object. FALSE, with
    // nothing posted, when the cookie is not live or its object has no window.
    static BOOL Post(LONG cookie, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LONG m_cookie = 0;
};
