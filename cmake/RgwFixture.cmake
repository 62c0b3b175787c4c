# The storage tool's end-to-end tests run again against the Ceph object
# gateway (tools/rgw-start.sh), signed V4 as e2e.<file>.rgw and V2 as
# e2e.<file>.rgw-v2: ctest starts one gateway in the build folder before the
# first of them (rgw.start) and stops it after the last (rgw.stop). A file
# takes part when it builds on the cases that store_server switches (see
# tests/e2e/store_server.py); the V2 run only when the tool's configuration
# chooses the signature (the client library's cases sign both themselves).
set(ORVEX_RGW_DIR ${PROJECT_BINARY_DIR}/rgw)
add_test(NAME rgw.start COMMAND bash -c "\"$0/rgw-stop.sh\" \"$1\" && \"$0/rgw-start.sh\" \"$1\""
  ${PROJECT_SOURCE_DIR}/tools ${ORVEX_RGW_DIR})
set_tests_properties(rgw.start PROPERTIES FIXTURES_SETUP rgw TIMEOUT 200 LABELS rgw)
add_test(NAME rgw.stop COMMAND ${PROJECT_SOURCE_DIR}/tools/rgw-stop.sh ${ORVEX_RGW_DIR})
set_tests_properties(rgw.stop PROPERTIES FIXTURES_CLEANUP rgw TIMEOUT 60 LABELS rgw)

set(_rgw_tool_cases "^from (vlt_moto_case|vlt_batch_case) import .*(VltMotoCase|BatchCase)")
set(_rgw_cases "${_rgw_tool_cases}|^from test_vltclient_storage import .*StorageCase|^from store_server import")
foreach(t IN LISTS ORVEX_E2E_TESTS)
  file(STRINGS ${t} _uses REGEX "${_rgw_cases}")
  if(NOT _uses)
    continue()
  endif()
  get_filename_component(n ${t} NAME_WE)
  set(_sigs v4)
  file(STRINGS ${t} _tool_config REGEX "${_rgw_tool_cases}")
  if(_tool_config)
    list(APPEND _sigs v2)
  endif()
  foreach(sig IN LISTS _sigs)
    set(name e2e.${n}.rgw)
    if(sig STREQUAL v2)
      set(name e2e.${n}.rgw-v2)
    endif()
    add_test(NAME ${name} COMMAND ${ORVEX_TEST_PYTHON_EXECUTABLE} -m unittest -v ${n}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/e2e)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED rgw LABELS rgw
      ENVIRONMENT "ORVEX_BIN=$<TARGET_FILE:orvex>;ORVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORVEX_E2E_SERVER=rgw;ORVEX_E2E_SIGNATURE=${sig};ORVEX_RGW_ENV=${ORVEX_RGW_DIR}/rgw.env")
  endforeach()
endforeach()
