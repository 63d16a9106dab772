cmake_minimum_required(VERSION 3.25)
# Proves that the include scan refuses one kind of include, for its own
# reason: a small tree in WORK_DIR, a copy of the real layout's shape, passes
# the scan as it is; with the one include of CASE added to one file the scan
# fails, naming that file, the reason and the line, and nothing else.
#   cmake -DSCAN=ScanIncludes.cmake -DWORK_DIR=... -DCASE=<name> -P ScanProbe.cmake
set(root ${WORK_DIR}/${CASE})

# CASE -> the file the include goes in, the include, the reason the scan gives.
set(absolute "${root}/app/machine/DriveState.h")
set(cases
  "step_above|app/machine/LowSteps.cpp|#include \"app/machine/HighSteps.h\"|step above"
  "step_beside|app/machine/MidSteps.h|#include \"app/machine/BesideSteps.h\"|step above"
  "step_above_bare|app/machine/LowSteps.cpp|#include \"HighSteps.h\"|step above"
  "concern_bare_step|app/machine/Pages.cpp|#include \"LowSteps.h\"|concern sees a step"
  "concern_machine|app/machine/DriveState.h|#include \"app/machine/Machine.h\"|concern sees a step"
  "concern_bare_effects|app/machine/Pages.cpp|#include \"StepEffects.h\"|concern sees a step"
  "step_not_in_order|app/machine/OddSteps.h|#pragma once|step above"
  "absolute_path|app/machine/LowSteps.cpp|#include \"${absolute}\"|absolute path"
  "absolute_path_angle|devicelink/Link.cpp|#include </usr/include/stdio.h>|absolute path"
  "climb_into_machine|devicelink/Link.cpp|#include \"../app/machine/CommandBits.h\"|climbs with ../"
  "climb_in_window|app/window/main_Drive.cpp|#include \"widgets/../app/machine/DriveSteps.h\"|climbs with ../"
  "cairo_folder|app/machine/Pages.cpp|#include <cairo/cairo.h>|toolkit header"
  "cairo_quoted|app/machine/Pages.cpp|#include \"cairo.h\"|toolkit header"
  "cairo_xlib|app/machine/Pages.cpp|#include <cairo-xlib.h>|toolkit header"
  "gtk|app/machine/Pages.cpp|#include <gtk/gtk.h>|toolkit header"
  "gtk_versioned|devicelink/Link.cpp|#include <gtk-2.0/gtk/gtk.h>|toolkit header"
  "gdk|controllers/Pid.cpp|#include <gdk/gdk.h>|toolkit header"
  "gdk_pixbuf|utilities/Tools.cpp|#include <gdk-pixbuf/gdk-pixbuf.h>|toolkit header"
  "glib|app/machine/Pages.cpp|#  include <glib.h>|toolkit header"
  "glib_object|app/machine/Pages.cpp|#include <glib-object.h>|toolkit header"
  "pango|app/machine/Pages.cpp|#include <pango/pangocairo.h>|toolkit header"
  "pangocairo|app/machine/Pages.cpp|#include <pangocairo.h>|toolkit header"
  "include_next|app/machine/Pages.cpp|#include_next <gtk/gtk.h>|toolkit header"
  "ui_part|app/machine/Pages.cpp|#include \"platform/ui/Forms.h\"|toolkit header"
  "widgets|devicelink/Link.cpp|#include \"widgets/TouchEdits.h\"|toolkit header"
  "window_from_machine|app/machine/Pages.cpp|#include \"app/window/main.h\"|application above"
  "app_from_devicelink|devicelink/Link.cpp|#include \"app/machine/Machine.h\"|application above")

set(found FALSE)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  if(name STREQUAL CASE)
    list(GET fields 1 target)
    list(GET fields 2 include)
    list(GET fields 3 reason)
    set(found TRUE)
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "no scan case ${CASE}")
endif()

file(REMOVE_RECURSE ${root})
file(WRITE ${root}/README.md "## Layout

- `app/machine/`: the steps. From the lowest:
  - `LowSteps.h`: the lowest.
  - `MidSteps.h` and, beside it,
    `BesideSteps.h`.
  - `HighSteps.h`: the highest.

- `app/window/`: above.
")
file(WRITE ${root}/app/machine/DriveState.h "#pragma once\n#include <cstdint>\n")
file(WRITE ${root}/app/machine/Pages.cpp "#include \"app/machine/DriveState.h\"\n#include <string>\n")
file(WRITE ${root}/app/machine/LowSteps.h "#pragma once\n#include \"app/machine/DriveState.h\"\n")
file(WRITE ${root}/app/machine/LowSteps.cpp "#include \"app/machine/LowSteps.h\"\n")
file(WRITE ${root}/app/machine/MidSteps.h "#pragma once\n#include \"app/machine/LowSteps.h\"\n")
file(WRITE ${root}/app/machine/BesideSteps.h "#pragma once\n#include \"app/machine/LowSteps.h\"\n")
file(WRITE ${root}/app/machine/HighSteps.h
     "#pragma once\n#include \"app/machine/MidSteps.h\"\n#include \"app/machine/BesideSteps.h\"\n")
file(WRITE ${root}/app/window/main_Drive.cpp "#include \"app/machine/HighSteps.h\"\n#include <gtk/gtk.h>\n")
file(WRITE ${root}/devicelink/Link.cpp "#include \"platform/SerialPort.h\"\n")
file(WRITE ${root}/controllers/Pid.cpp "#include \"utilities/Rounding.h\"\n")
file(WRITE ${root}/utilities/Tools.cpp "#include <cmath>\n")

function(scan result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root}
                          "-DFOLDERS=app/machine;devicelink;controllers;utilities"
                          "-DABOVE=app/machine=app/window/;devicelink=app/;controllers=app/;utilities=app/"
                          "-DLIBRARIES=app;devicelink;controllers;utilities"
                          -DSTEPS=app/machine -DORDER_FILE=${root}/README.md -P ${SCAN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${status} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

scan(status output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the tree without the include of ${CASE} is refused already:\n${output}")
endif()

file(APPEND ${root}/${target} "${include}\n")
scan(status output)
if(status EQUAL 0)
  message(FATAL_ERROR "the scan lets ${target} have: ${include}")
endif()
string(REGEX MATCHALL "\n[^\n:]+: [^\n:]+: [^\n]*" offenders "${output}")
list(LENGTH offenders count)
string(FIND "${output}" "${target}: ${reason}: " at)
if(at EQUAL -1 OR NOT count EQUAL 1)
  message(FATAL_ERROR "the scan refuses \"${include}\" in ${target}, but not as one ${reason}:\n${output}")
endif()
