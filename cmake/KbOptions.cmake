# Compiler flags shared by every target of ours. Floating-point contraction is off
# so that a headless run gives the same bits on every machine and build type.
add_library(kb_options INTERFACE)
target_compile_options(kb_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers
  -ffp-contract=off)
if(KB_WERROR)
  target_compile_options(kb_options INTERFACE -Werror)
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
