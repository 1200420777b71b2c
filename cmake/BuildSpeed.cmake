# Unity builds, mold and ccache keep a clean build of everything short.
set(CMAKE_UNITY_BUILD ON CACHE BOOL "Batch sources of a target into fewer translation units")
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8 CACHE STRING "Sources per unity translation unit")

find_program(KORVESSA_CCACHE ccache)
if(KORVESSA_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${KORVESSA_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${KORVESSA_CCACHE}")
endif()

find_program(KORVESSA_MOLD mold)
if(KORVESSA_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
