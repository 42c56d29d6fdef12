# The unit tests of the forms, controls, windows and views on the fake backend that need nothing of
# Linux: the Linux unit tests and the Windows ones under Wine (tests/windows) both take them from
# here, so a test added here runs on both.
set(VELKORA_FAKE_BACKED_TESTS
    ${CMAKE_CURRENT_LIST_DIR}/app/text_util_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browser/browser_view_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform/fake_ui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stats/machine_id_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support/GlobalModuleForTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/FormFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/placement_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/controls_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/form_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows/back_window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows/game_tray_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows/windows_test.cpp)
