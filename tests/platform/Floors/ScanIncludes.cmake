cmake_minimum_required(VERSION 3.25)
# What the compiler cannot see in the includes of the libraries' sources,
# each offender given with its reason:
# - "toolkit header": on the machine side (FOLDERS) a toolkit header by any
#   spelling (<gtk/gtk.h>, <cairo/cairo.h>, <cairo-xlib.h>, <glib.h>,
#   <pangocairo.h>, a path through an include folder such as
#   <gtk-2.0/gtk/gtk.h>), or a header of the ui part or of the widgets.
#   UI_SIDE names the files of those folders that belong to a library on the
#   ui part.
# - "application above": on the machine side a header of the application
#   above the folder (ABOVE gives folder=prefix).
# - "absolute path" and "climbs with ../": in every library (LIBRARIES) an
#   include by absolute path or one that climbs; either reaches past the
#   folders each library sees.
# - "step above": in the machine's steps (STEPS, a folder) a step that
#   includes a step on its own floor or above, in the order of the README's
#   Layout (ORDER_FILE): after "From the lowest:" each item is one floor, and
#   every `<name>Steps.h` named in it stands on that floor. A step file the
#   order does not name is refused too, so that the order stays whole.
# - "concern sees a step": in the machine's concern files (the rest of
#   STEPS) an include of a step, Machine.h or StepEffects.h, also by the bare
#   name the compiler would find beside the file.
set(toolkit "(gtk|gdk|glib|gio|gobject|gmodule|cairo|pango|atk|harfbuzz)[^/>\"]*")
set(directive "#[ \t]*(include|include_next|import)[ \t]*")
set(offenders "")

function(sources_of folder result)
  file(GLOB_RECURSE found ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp
       ${ROOT}/${folder}/*.inc ${ROOT}/${folder}/*.in)
  set(${result} ${found} PARENT_SCOPE)
endfunction()

function(refuse_lines source pattern reason)
  file(RELATIVE_PATH name ${ROOT} ${source})
  file(STRINGS ${source} lines REGEX "${pattern}")
  foreach(line IN LISTS lines)
    list(APPEND offenders "${name}: ${reason}: ${line}")
  endforeach()
  set(offenders "${offenders}" PARENT_SCOPE)
endfunction()

foreach(folder IN LISTS FOLDERS)
  set(above "")
  foreach(entry IN LISTS ABOVE)
    if(entry MATCHES "^${folder}=(.*)$")
      set(above "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  sources_of(${folder} sources)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name ${ROOT} ${source})
    if(name IN_LIST UI_SIDE)
      continue()
    endif()
    refuse_lines(${source} "${directive}[<\"]([^>\"]*/)?(${toolkit}[/>\".]|platform/ui/|widgets/)"
                 "toolkit header")
    if(above)
      refuse_lines(${source} "${directive}[<\"]${above}" "application above")
    endif()
  endforeach()
endforeach()

foreach(folder IN LISTS LIBRARIES)
  sources_of(${folder} sources)
  foreach(source IN LISTS sources)
    refuse_lines(${source} "${directive}[<\"][ \t]*/" "absolute path")
    refuse_lines(${source} "${directive}[<\"]([^>\"]*/)?\\.\\./" "climbs with ../")
  endforeach()
endforeach()

if(STEPS)
  file(STRINGS ${ORDER_FILE} readme)
  set(floor 0)
  set(in_order FALSE)
  foreach(line IN LISTS readme)
    if(line MATCHES "From the lowest:")
      set(in_order TRUE)
    elseif(in_order AND line STREQUAL "")
      break()
    elseif(in_order)
      if(line MATCHES "^  - ")
        math(EXPR floor "${floor} + 1")
      endif()
      string(REGEX MATCHALL "`[A-Za-z]+Steps\\.h`" named "${line}")
      foreach(header IN LISTS named)
        string(REPLACE "`" "" header "${header}")
        set(floor_of_${header} ${floor})
      endforeach()
    endif()
  endforeach()
  # The compiler keeps the steps' headers from a concern file by their full
  # spelling, but would find one by its bare name beside the file.
  file(GLOB concerns RELATIVE ${ROOT}/${STEPS} ${ROOT}/${STEPS}/*.h ${ROOT}/${STEPS}/*.cpp)
  list(FILTER concerns EXCLUDE REGEX "^(Machine\\.h|StepEffects\\.h|[A-Za-z]+Steps\\.(h|cpp))$")
  foreach(concern IN LISTS concerns)
    refuse_lines(${ROOT}/${STEPS}/${concern}
                 "${directive}[<\"](${STEPS}/)?(Machine|StepEffects|[A-Za-z]+Steps)\\.h[>\"]" "concern sees a step")
  endforeach()
  file(GLOB steps RELATIVE ${ROOT}/${STEPS} ${ROOT}/${STEPS}/*Steps.h ${ROOT}/${STEPS}/*Steps.cpp)
  foreach(step IN LISTS steps)
    string(REGEX REPLACE "\\.(h|cpp)$" ".h" own ${step})
    if(NOT DEFINED floor_of_${own})
      list(APPEND offenders "${STEPS}/${step}: step above: not in the order of the steps")
      continue()
    endif()
    file(STRINGS ${ROOT}/${STEPS}/${step} lines REGEX "${directive}[<\"](${STEPS}/)?[A-Za-z]+Steps\\.h[>\"]")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "[A-Za-z]+Steps\\.h" included "${line}")
      if(included STREQUAL own)
        continue()
      endif()
      if(NOT DEFINED floor_of_${included} OR NOT floor_of_${included} LESS floor_of_${own})
        list(APPEND offenders "${STEPS}/${step}: step above: ${line}")
      endif()
    endforeach()
  endforeach()
endif()

if(offenders)
  # Indented lines are printed as they are, not folded.
  list(TRANSFORM offenders PREPEND "  ")
  list(JOIN offenders "\n" offenders)
  message(FATAL_ERROR "includes that reach past their floor:\n${offenders}")
endif()
