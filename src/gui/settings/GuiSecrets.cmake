# The desktop secret store (QtKeychain over the Secret Service) for credentials and API keys.
# Its sources are picked up by the ostrel_gui glob; this links the library.
find_package(Qt6Keychain REQUIRED)
target_link_libraries(ostrel_gui PUBLIC qt6keychain)
