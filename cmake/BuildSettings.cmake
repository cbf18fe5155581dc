# Build settings of the installation. The defaults point at the local platform
# simulator (zqmeeting-platform) on 127.0.0.1:18765; config.ini beside the program
# overrides the addresses and the client credentials for a real deployment.
# The installation's configuration file (the package's conffile); a config.ini beside
# the program comes first.
set(ZQ_CONFIG_DIR /etc/zqmeeting CACHE PATH "Folder of the installed config.ini")
set(ZQ_SIM_BASE "http://127.0.0.1:18765/" CACHE STRING "Base address of the platform simulator")
set(ZQ_SERVICE_URL "${ZQ_SIM_BASE}" CACHE STRING "Platform services base address (ends in /)")
set(ZQ_CLOUD_URL "${ZQ_SIM_BASE}capital-cloud-api/" CACHE STRING "Cloud API address")
set(ZQ_IDM_URL "${ZQ_SIM_BASE}capital-idm/" CACHE STRING "Identity service address")
set(ZQ_GUIDE_URL "${ZQ_SIM_BASE}index.php?s=/2&page_id=194" CACHE STRING "User guide address")
set(ZQ_UPDATE_URL "${ZQ_SIM_BASE}DEViziVodedor/update/DEViziVodedor_Windows_UpdateInstaller.zip" CACHE STRING "Update package address")
set(ZQ_UPDATE_EXPLAIN "${ZQ_SIM_BASE}new/UpdateDescription.html?type=7" CACHE STRING "Update description page")
set(ZQ_CLIENT_ID "5a1f3c9e7b2d4086" CACHE STRING "Client id: 16 lowercase hex digits")
set(ZQ_CLIENT_SECRET "9c4e2a7f1b6d38e05f7a2c9d4b1e6f30" CACHE STRING "Client secret: 32 lowercase hex digits")
set(ZQ_SERVICE_PHONE "400-000-0000" CACHE STRING "Customer-service telephone shown when an update fails")
# Public half of the key that signs update installers (hex, 32 bytes). The default is
# the simulator's demo key; a real build sets the vendor's key.
set(ZQ_UPDATE_PUBLIC_KEY "dc7f9f3bef1ab221650b61dffd473c0b18005627621f16196a38412f62768a3a" CACHE STRING "Ed25519 public key (hex) that signs update installers")

foreach(v ZQ_CLIENT_ID ZQ_CLIENT_SECRET)
  if(v STREQUAL "ZQ_CLIENT_ID")
    set(len 16)
  else()
    set(len 32)
  endif()
  if(NOT "${${v}}" MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "${v} must be lowercase hexadecimal digits")
  endif()
  string(LENGTH "${${v}}" l)
  if(NOT l EQUAL len)
    message(FATAL_ERROR "${v} must have ${len} digits")
  endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/buildsettings.h.in ${CMAKE_BINARY_DIR}/generated/buildsettings.h @ONLY)
