# The secret-store tests need a session bus of their own; see RunWithKeyring.sh.
if(NOT TARGET ostrel_gui_tests)
  return()
endif()
add_test(NAME ostrel_gui_keyring
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/RunWithKeyring.sh" $<TARGET_FILE:ostrel_gui_tests>
          --gtest_filter=KeychainSecretStoreKeyringTest.*)
set_tests_properties(ostrel_gui_keyring PROPERTIES
  LABELS "gui;keyring" TIMEOUT 120 SKIP_RETURN_CODE 77
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OSTREL_KEYRING_TEST=throwaway")
add_test(NAME ostrel_gui_keyring_absent
  COMMAND $<TARGET_FILE:ostrel_gui_tests> --gtest_filter=KeychainSecretStoreNoKeyringTest.*)
set_tests_properties(ostrel_gui_keyring_absent PROPERTIES
  LABELS "gui;keyring" TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OSTREL_KEYRING_TEST=absent;DISPLAY=;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/ostrel-test-bus")
