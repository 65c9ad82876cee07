cmake_minimum_required(VERSION 3.25)

# Writes the extension's quadface.js: the parts of web/quadrantine.js between
# its "quadface-shared: begin" and "end" marks (the module's imports, its
# fills, the rule of the pens' colours), then gnome/quadface_gjs.js, which
# loads the module from its bytes.  GNOME Shell 43 loads an extension's
# files as scripts through its legacy imports, where a module's functions
# are what it exports; the marked parts hold no import or export.
#   cmake -DWEB_SOURCE=... -DGJS_PART=... -DOUTPUT=... -P shared.cmake

file(READ ${WEB_SOURCE} web)
set(shared "")
set(begin_mark "// quadface-shared: begin\n")
set(end_mark "// quadface-shared: end\n")
while(TRUE)
  string(FIND "${web}" "${begin_mark}" begin)
  if(begin EQUAL -1)
    break()
  endif()
  string(LENGTH "${begin_mark}" length)
  math(EXPR begin "${begin} + ${length}")
  string(SUBSTRING "${web}" ${begin} -1 web)
  string(FIND "${web}" "${end_mark}" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "${WEB_SOURCE}: a shared part without its end mark")
  endif()
  string(SUBSTRING "${web}" 0 ${end} part)
  string(APPEND shared "${part}\n")
  string(SUBSTRING "${web}" ${end} -1 web)
endwhile()
if(shared STREQUAL "")
  message(FATAL_ERROR "${WEB_SOURCE}: no shared part")
endif()
if(shared MATCHES "(^|\n)(export|import)[ {]")
  message(FATAL_ERROR "${WEB_SOURCE}: a shared part imports or exports, which GNOME Shell 43 cannot load")
endif()

file(READ ${GJS_PART} gjs)
file(WRITE ${OUTPUT}.new
  "// Written by the build from web/quadrantine.js and gnome/quadface_gjs.js.\n"
  "'use strict';\n\n${shared}${gjs}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
