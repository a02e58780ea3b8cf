# Validates the service origin and derives the domain from it.
string(REGEX MATCH "^(https?)://([^/:?#]+)(:[0-9]+)?/?$" _velmo_origin_ok "${VELMO_SERVICE_ORIGIN}")
if(NOT _velmo_origin_ok)
  message(FATAL_ERROR
    "VELMO_SERVICE_ORIGIN='${VELMO_SERVICE_ORIGIN}' is not an origin such as https://host[:port]")
endif()
set(_velmo_scheme "${CMAKE_MATCH_1}")
set(_velmo_host "${CMAKE_MATCH_2}")
if(NOT _velmo_scheme STREQUAL "https")
  if(NOT _velmo_host MATCHES "^(localhost|127\\.[0-9]+\\.[0-9]+\\.[0-9]+|\\[::1\\])$")
    message(FATAL_ERROR
      "VELMO_SERVICE_ORIGIN must use https:// (plain http is accepted only for a loopback host, "
      "for development and tests); got '${VELMO_SERVICE_ORIGIN}'")
  endif()
endif()
string(REGEX REPLACE "/$" "" VELMO_SERVICE_ORIGIN_CLEAN "${VELMO_SERVICE_ORIGIN}")
if(VELMO_SERVICE_DOMAIN STREQUAL "")
  set(VELMO_SERVICE_DOMAIN_EFFECTIVE "${_velmo_host}")
else()
  set(VELMO_SERVICE_DOMAIN_EFFECTIVE "${VELMO_SERVICE_DOMAIN}")
endif()
message(STATUS "Service origin: ${VELMO_SERVICE_ORIGIN_CLEAN}, domain: ${VELMO_SERVICE_DOMAIN_EFFECTIVE}")
