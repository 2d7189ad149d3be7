# Run by the kb_include_rule target: fails the build when a source file of the
# game layers includes an engine/ or frontends/ header. Game code reaches the
# engine only through platform/, so the engine can change (or be replaced by a
# test's stand-in) without touching the game.
#   cmake -DROOT=<source dir> "-DLAYERS=core;menus;..." -P KbCheckIncludes.cmake
set(bad "")
foreach(layer ${LAYERS})
  file(GLOB_RECURSE files ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.hpp ${ROOT}/${layer}/*.cpp
       ${ROOT}/${layer}/*.cc)
  list(SORT files)
  foreach(f ${files})
    file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](engine|frontends)/")
    foreach(h ${hits})
      file(RELATIVE_PATH rel ${ROOT} ${f})
      string(STRIP "${h}" h)
      string(APPEND bad "\n  ${rel}: ${h}")
    endforeach()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "Game code includes only platform/ headers; these reach below it:${bad}")
endif()
