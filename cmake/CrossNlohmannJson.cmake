# nlohmann-json for cross builds. The library is header-only, but the build machine's package
# points at /usr/include, which would put the build machine's C headers before the target's.
# Copy just its own headers into the build folder and offer the usual target on them.
set(QM_NLOHMANN_JSON_HEADERS /usr/include/nlohmann CACHE PATH "nlohmann-json headers")
if(NOT EXISTS ${QM_NLOHMANN_JSON_HEADERS}/json.hpp)
  message(FATAL_ERROR "No nlohmann-json headers at ${QM_NLOHMANN_JSON_HEADERS} "
                      "(install nlohmann-json3-dev)")
endif()
set(qm_json_include ${CMAKE_BINARY_DIR}/cross-include)
file(COPY ${QM_NLOHMANN_JSON_HEADERS} DESTINATION ${qm_json_include})
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                        INTERFACE_INCLUDE_DIRECTORIES ${qm_json_include})
endif()
