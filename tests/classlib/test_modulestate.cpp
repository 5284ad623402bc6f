// The module-state scope on a thread of its own (as a device server's callback thread
// would open it), and window-class registration.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "afxwin.h"

namespace {

HANDLE CurrentActCtx()
{
    HANDLE current = nullptr;
    // GetCurrentActCtx adds a reference to the context it returns. It is released here so that
    // repeated calls leave the count as it was; null means that no context is active and there is
    // nothing to release.
    GetCurrentActCtx(&current);
    if (current)
        ReleaseActCtx(current);  // only the value is compared
    return current;
}

TEST(ModuleState, ScopeOnAWorkerThreadMakesTheModuleCurrentAndRestoresOnEveryWayOut)
{
    AFX_MODULE_STATE* module = AfxGetStaticModuleState();
    HINSTANCE moduleResources = AfxGetResourceHandle();

    // Another component's state: its own resource module, no activation context.
    AFX_MODULE_STATE other(nullptr);
    // This handle is only stored and compared, so it need not name a loaded module.
    other.m_hCurrentResourceHandle = reinterpret_cast<HINSTANCE>(0x10000);

    // The worker only records values. The checks run after join, when its writes are complete and
    // visible to this thread.
    HANDLE before = nullptr, insideModule = nullptr, insideOther = nullptr, afterInner = nullptr,
           afterThrow = nullptr, after = nullptr;
    HINSTANCE resourcesInModule = nullptr, resourcesInOther = nullptr, resourcesAfterInner = nullptr;
    AFX_MODULE_STATE* stateAfter = nullptr;

    std::thread worker([&] {
        before = CurrentActCtx();
        {
            AFX_MANAGE_STATE(&other);
            resourcesInOther = AfxGetResourceHandle();
            insideOther = CurrentActCtx();
            {
                AFX_MANAGE_STATE(AfxGetStaticModuleState());
                resourcesInModule = AfxGetResourceHandle();
                insideModule = CurrentActCtx();
            }
            resourcesAfterInner = AfxGetResourceHandle();
            afterInner = CurrentActCtx();
            // The throw unwinds the inner scope before the catch clause is entered, so the context
            // read next must again be the one of the outer scope.
            try {
                AFX_MANAGE_STATE(AfxGetStaticModuleState());
                throw std::runtime_error("leaving by exception");
            } catch (const std::runtime_error&) {
            }
            afterThrow = CurrentActCtx();
        }
        after = CurrentActCtx();
        stateAfter = AfxGetModuleState();
    });
    worker.join();

    HANDLE moduleActCtx = AfxGetModuleActCtx(module);
    // Without a context for the module, the comparison with insideModule would say nothing about
    // activation.
    ASSERT_NE(INVALID_HANDLE_VALUE, moduleActCtx) << "the program carries a manifest as resource 2";
    EXPECT_EQ(moduleActCtx, insideModule);
    EXPECT_EQ(moduleResources, resourcesInModule);
    EXPECT_EQ(other.m_hCurrentResourceHandle, resourcesInOther);
    EXPECT_EQ(before, insideOther) << "a state without a context activates none";
    EXPECT_EQ(other.m_hCurrentResourceHandle, resourcesAfterInner);
    EXPECT_EQ(before, afterInner);
    EXPECT_EQ(before, afterThrow);
    EXPECT_EQ(before, after);
    // If the worker had started in the module's context, the equalities above could hold without
    // any switch or restore.
    EXPECT_NE(moduleActCtx, before);
    EXPECT_EQ(module, stateAfter);
    EXPECT_EQ(module, AfxGetModuleState()) << "the worker's scopes never touched this thread";
}

TEST(WindowClasses, RegistrationIsSharedAndRepeatable)
{
    LPCWSTR name = AfxRegisterWndClass(0);
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ(name, AfxRegisterWndClass(0)) << "same arguments, same class";
    EXPECT_STRNE(name, AfxRegisterWndClass(CS_DBLCLKS));

    // A class derived from it under a name of its own, registered by each instance that is
    // created: the second registration counts as success.
    WNDCLASSW derived;
    // GetClassInfoW fills in the rest of the class, window procedure included, so the derived
    // class differs only in its name and background.
    ASSERT_TRUE(GetClassInfoW(AfxGetInstanceHandle(), name, &derived));
    derived.lpszClassName = L"ClassLibTest.DerivedClass";
    derived.hbrBackground = nullptr;
    EXPECT_TRUE(AfxRegisterClass(&derived));
    EXPECT_TRUE(AfxRegisterClass(&derived));

    CWnd window;
    // Creating a window by name shows that the class is usable after both registrations.
    EXPECT_TRUE(window.CreateEx(0, L"ClassLibTest.DerivedClass", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr));
    window.DestroyWindow();
}

} // namespace
