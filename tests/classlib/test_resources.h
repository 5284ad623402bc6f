// Resource ids of the class library's test program (classlib_tests.rc).
#pragma once

#define IDD_TEST_DIALOG 100
#define IDD_TEST_PAGE   200
#define IDD_TEST_CHILD  202

#define IDC_TEST_CHECK  1001
#define IDC_TEST_COMBO  1002
#define IDC_TEST_SLIDER 1003
#define IDC_TEST_BITMAP 1004
#define IDC_TEST_BUTTON 1005

#define IDS_TEST_PAGE_TITLE 300
