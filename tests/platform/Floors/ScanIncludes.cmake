cmake_minimum_required(VERSION 3.25)
# No source of the machine side includes a toolkit header (also not by a
# path the system include folder would find, such as <cairo/cairo.h>) or a
# header of the ui part or of the widgets, nor one of the application above
# it. UI_SIDE names the files of those folders that belong to a library on
# the ui part; ABOVE gives, as folder=prefix, the application's folders above
# a folder. An include that climbs with "../" is refused too: it would reach
# past the folders each library sees (from the source's own folder, or up a
# linked folder).
set(toolkit "(gtk|gdk|gdk-pixbuf|glib|gio|gobject|cairo|pango)[-0-9.]*")
set(offenders "")
foreach(folder IN LISTS FOLDERS)
  set(above "")
  foreach(entry IN LISTS ABOVE)
    if(entry MATCHES "^${folder}=(.*)$")
      set(above "|${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(pattern "#[ \t]*include[ \t]*[<\"](${toolkit}[/.]|[^>\"]*/${toolkit}/|platform/ui/|widgets/|glib-|[^>\"]*\\.\\./${above})")
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.in)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name ${ROOT} ${source})
    if(name IN_LIST UI_SIDE)
      continue()
    endif()
    file(STRINGS ${source} lines REGEX "${pattern}")
    foreach(line IN LISTS lines)
      list(APPEND offenders "${name}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" offenders)
  message(FATAL_ERROR "the machine side reaches the ui or the floors above it:\n${offenders}")
endif()
