# Every build-time setting of the program, in one place. Override any of them
# with -D<Name>=<value>; src/common/build_settings.h.in renders them for the code.

set(CliVersion "7.3.12" CACHE STRING "Version shown by 'version', in the user agent and in cached metadata")
set(Station "cn" CACHE STRING "Edition: cn, intl, europe or cloud")
set(Environment "prod" CACHE STRING "Deployment stage: prod, beta or gamma")

set(ApiExplorerDomain "https://explorer.ostrelsky.example" CACHE STRING "Base address of the API-explorer metadata service")
set(DepositoryUrl "https://depot.ostrelsky.example" CACHE STRING "Base address of the package depository and static metadata repository")
set(defaultIamHost "identity.ostrelsky.example" CACHE STRING "Identity-service host used when no regional host is known")
set(consoleUrl "https://console.ostrelsky.example/apiexplorer/#/" CACHE STRING "Console address used in error-centre links")
set(SupportBaseUrl "https://support.ostrelsky.example/en-us" CACHE STRING "Prefix of every support-document link")
set(PrivacyStatementUrl "https://www.ostrelsky.example/en-us/declaration/privacy.html" CACHE STRING "Address of the privacy statement")
set(identityCenterUrl "identitycenter.%s.ostrelsky.example" CACHE STRING "Host-name template of the identity centre; %s receives the SSO region")
set(identityCenterPortalUrl "https://portal.ostrelsky.example" CACHE STRING "Address of the identity-centre portal")
set(qvmAgencyAKSKUrl "http://169.254.169.254/openstack/latest/securitykey" CACHE STRING "Virtual-server metadata credential resource")
set(qvmApiTokenUrl "http://169.254.169.254/meta-data/latest/api/token" CACHE STRING "Virtual-server metadata token resource")
set(codeSampleUrl "https://codesample.ostrelsky.example" CACHE STRING "Base address of the code-sample (template) service")
set(codeSamplePageUrl "https://console.ostrelsky.example/apiexplorer/#/sdkcenter/template/" CACHE STRING "Address of the template pages; the template id follows")

# Share settings handed to the storage tool; an empty one leaves the tool's
# own value in force. Creator and reader of a share token need the same key
# prefix and initialisation vector.
set(vltShareConsole "share.ostrelsky.example" CACHE STRING "Share website address (https:// is added when missing)")
set(vltAesShareKeyPrefix "zqFgEfpU68j7rw4cGTtDcD3VKd" CACHE STRING "Key prefix of version-1 share tokens: 26 characters")
set(vltAesShareIv "Se8FI7JJi4r0yh8s" CACHE STRING "Initialisation vector of version-1 share tokens: 16 characters")

# One of the four components of the credential key store's root key. Every
# build that must read the same key stores needs the same value.
set(builtinRootComponent "RP6jAetjeOaeTyGIiJ6eBgGOCshiIGTaNkz6d8jcy1eBL793KU0W3ibQZbE8pRpawahm0Cjr" CACHE STRING "Built-in root-key component: 72 letters and digits")

# Mixed with the random key component of every credential the storage tool
# stores in its configuration file; changing it makes stored credentials
# unreadable (they are then taken as typed by hand and encrypted again).
set(VLT_KEY_CONSTANT "orvex-storage-key-constant-00001" CACHE STRING "Storage tool's credential key constant: 32 characters")
# Where the storage tool fetches its feature file; empty: never fetched.
set(vltFeatureServiceUrl "" CACHE STRING "Base address of the storage tool's feature service")
# Where the storage tool's update command finds "latest.json" and each
# version's executable with its ".sha256" digest; empty: updates fail at once.
set(vltReleaseSiteUrl "" CACHE STRING "Base address of the storage tool's release site")

set(ORVEX_BUILD_SETTINGS
  CliVersion Station Environment ApiExplorerDomain DepositoryUrl defaultIamHost consoleUrl
  SupportBaseUrl PrivacyStatementUrl identityCenterUrl identityCenterPortalUrl
  qvmAgencyAKSKUrl qvmApiTokenUrl codeSampleUrl codeSamplePageUrl
  vltShareConsole vltAesShareKeyPrefix vltAesShareIv builtinRootComponent VLT_KEY_CONSTANT
  vltFeatureServiceUrl vltReleaseSiteUrl)

# Renders every setting above as a constexpr text in orvex::build.
function(orvex_render_build_settings out)
  set(body "")
  foreach(name IN LISTS ORVEX_BUILD_SETTINGS)
    string(REPLACE "\\" "\\\\" v "${${name}}")
    string(REPLACE "\"" "\\\"" v "${v}")
    string(APPEND body "inline constexpr std::string_view ${name} = \"${v}\";\n")
  endforeach()
  set(ORVEX_SETTINGS_BODY "${body}")
  configure_file(${PROJECT_SOURCE_DIR}/src/common/build_settings.h.in ${out} @ONLY)
endfunction()
