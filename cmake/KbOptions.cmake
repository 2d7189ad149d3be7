# Compiler flags shared by every target of ours. Floating-point contraction is off
# so that a headless run gives the same bits on every machine and build type.
add_library(kb_options INTERFACE)
target_compile_options(kb_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers
  -ffp-contract=off)
if(KB_WERROR)
  target_compile_options(kb_options INTERFACE -Werror)
endif()
# GCC 12 reports -Wrestrict inside the standard library's string concatenation
# at -O2 and above, a known false positive.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kb_options INTERFACE -Wno-restrict)
endif()
if(KB_SANITIZE)
  target_compile_options(kb_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(kb_options INTERFACE -fsanitize=address,undefined)
elseif(KB_TSAN)
  target_compile_options(kb_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(kb_options INTERFACE -fsanitize=thread)
endif()
if(KB_FUZZ)
  target_compile_options(kb_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(kb_options INTERFACE -fsanitize=address,undefined)
endif()

# The narrow headers game code includes; the repository root is the include root
# so that includes read "platform/object.h", "core/DB.h" and so on.
add_library(kb_platform INTERFACE)
target_include_directories(kb_platform INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(kb_platform INTERFACE kb_options)
