# Google Benchmark for cross builds: compiled with the cross compiler from the sources kept in
# third_party/benchmark (Debian's source package; no prebuilt library for the target exists).
# Gives the same benchmark::benchmark and benchmark::benchmark_main targets as
# find_package(benchmark).
set(QM_BENCHMARK_SOURCE ${CMAKE_SOURCE_DIR}/third_party/benchmark)
file(GLOB QM_BENCHMARK_FILES ${QM_BENCHMARK_SOURCE}/src/*.cc)
list(REMOVE_ITEM QM_BENCHMARK_FILES ${QM_BENCHMARK_SOURCE}/src/benchmark_main.cc)
find_package(Threads REQUIRED)

add_library(qm_benchmark STATIC ${QM_BENCHMARK_FILES})
target_include_directories(qm_benchmark SYSTEM PUBLIC ${QM_BENCHMARK_SOURCE}/include)
target_include_directories(qm_benchmark PRIVATE ${QM_BENCHMARK_SOURCE}/src)
# The standard library's regex serves the name filter; the library is linked statically.
target_compile_definitions(qm_benchmark PUBLIC BENCHMARK_STATIC_DEFINE PRIVATE HAVE_STD_REGEX)
target_compile_options(qm_benchmark PRIVATE -w)  # third-party code: its warnings are not ours
target_link_libraries(qm_benchmark PRIVATE Threads::Threads)
if(WIN32)
  target_link_libraries(qm_benchmark PRIVATE shlwapi)
endif()

add_library(qm_benchmark_main STATIC ${QM_BENCHMARK_SOURCE}/src/benchmark_main.cc)
target_link_libraries(qm_benchmark_main PUBLIC qm_benchmark)

add_library(benchmark::benchmark ALIAS qm_benchmark)
add_library(benchmark::benchmark_main ALIAS qm_benchmark_main)
