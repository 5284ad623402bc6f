/*
 * Finds the handler entry for a message or command: both lookups start at the table the virtual
 * GetMessageMap returns and walk towards the root, differing only in their match test.
 */
#include "afxmsgmap.h"

namespace {

// Walks the object's tables from the most derived class to the root and returns the first
// entry that `matches` accepts.
template <class Match>
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, Match matches)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry && entry->pfn; ++entry)
            if (matches(*entry))
                return entry;
    }
    return nullptr;
}

} // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const
{
    // Command entries share this nMessage, so matching on it alone would ignore the code and id.
    if (message == WM_COMMAND)
        return nullptr;
    return FindEntry(GetMessageMap(), [message](const AFX_MSGMAP_ENTRY& entry) {
        // These entries hold 0 in nMessage, so without this branch message 0 would match them.
        if (entry.pnRegistered)
            return message != 0 && *entry.pnRegistered == message;
        return entry.nMessage == message;
    });
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindCommandEntry(UINT code, UINT id) const
{
    return FindEntry(GetMessageMap(), [code, id](const AFX_MSGMAP_ENTRY& entry) {
        // The id range is inclusive. BN_CLICKED is 0, so ON_COMMAND(IDOK, ...) also matches a
        // click on that button.
        return !entry.pnRegistered && entry.nMessage == WM_COMMAND && entry.nCode == code && id >= entry.nID &&
               id <= entry.nLastID;
    });
}
