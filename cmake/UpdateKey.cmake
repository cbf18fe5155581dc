# The key that update installers must be signed with. The demo key's secret half is in the
# source tree (tests/fixtures/update/demo-update-key.secret), so anyone can sign an installer
# that a build trusting it runs: only a build that says it is a demo build may trust it.
#
# Also a script, for the tests of this rule:
#   cmake -DZQ_UPDATE_PUBLIC_KEY=<hex> -DZQ_DEMO_BUILD=ON|OFF -P cmake/UpdateKey.cmake
set(ZQ_DEMO_UPDATE_PUBLIC_KEY "dc7f9f3bef1ab221650b61dffd473c0b18005627621f16196a38412f62768a3a")

function(zq_check_update_key key demo_build)
  if(NOT "${key}" MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "ZQ_UPDATE_PUBLIC_KEY must be hexadecimal digits")
  endif()
  string(LENGTH "${key}" length)
  if(NOT length EQUAL 64)
    message(FATAL_ERROR "ZQ_UPDATE_PUBLIC_KEY must have 64 digits (an Ed25519 public key)")
  endif()
  string(TOLOWER "${key}" lower)
  if(lower STREQUAL ZQ_DEMO_UPDATE_PUBLIC_KEY AND NOT demo_build)
    message(FATAL_ERROR "ZQ_UPDATE_PUBLIC_KEY is the demo key, whose secret is published in the "
                        "source tree: set the publisher's public key, or configure a demo build "
                        "(-DZQ_DEMO_BUILD=ON), which says so in its version")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  zq_check_update_key("${ZQ_UPDATE_PUBLIC_KEY}" "${ZQ_DEMO_BUILD}")
endif()
