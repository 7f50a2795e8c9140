# Makes the operator's guide's other forms at build time with pandoc (run as
# cmake -P, with -D for each value below):
#   MODE=guide   the installer's guide in plain text: OUTPUT from GUIDE, with
#                VERSION in its first line, its headings underlined
#                (plain_guide.lua); NEWLINE=CRLF for Windows
#   MODE=manual  a manual page, OUTPUT (gzipped, as Debian wants it): the
#                help of PROGRAM (its --help), then the guide's SECTIONS (as
#                packaging/manual_page.lua takes them), NAME_LINE, SEE_ALSO
# Both keep the text of PLATFORM (linux or windows; a manual page is Linux's)
# and drop the other's (platform_text.lua), and fold code lines to the form's
# width (fit_code.lua). PANDOC is the pandoc program, FILTERS the folder of
# the Lua filters (packaging/).
cmake_minimum_required(VERSION 3.25)

function(run_pandoc)
  execute_process(COMMAND ${PANDOC} ${ARGN} RESULT_VARIABLE failed ERROR_VARIABLE said)
  if(failed OR said)
    # pandoc says on standard error what it could not convert: a guide it
    # reads only in part is no guide.
    message(FATAL_ERROR "pandoc failed on ${GUIDE}: ${said}")
  endif()
endfunction()

get_filename_component(work ${OUTPUT} DIRECTORY)
get_filename_component(name ${OUTPUT} NAME)
set(work ${work}/.${name}.work)
file(MAKE_DIRECTORY ${work})

if(MODE STREQUAL "guide")
  # The guide's "#" title becomes the document's title, which plain text
  # leaves out; the first line below says what it is and which version.
  # 76 columns, and code blocks indented by 4: an 80-column terminal shows
  # every line whole.
  run_pandoc(${GUIDE} --from=markdown-smart --to=plain --columns=76 --shift-heading-level-by=-1
    --lua-filter=${FILTERS}/platform_text.lua --metadata=platform:${PLATFORM}
    --lua-filter=${FILTERS}/fit_code.lua --metadata=code-width:72
    --lua-filter=${FILTERS}/plain_guide.lua --output=${work}/guide.txt)
  file(READ ${work}/guide.txt body)
  set(title "rnxmark ${VERSION}: moves camera time marks in RINEX observation files")
  string(LENGTH "${title}" title_length)
  string(REPEAT "=" ${title_length} rule)
  if(NOT NEWLINE)
    set(NEWLINE UNIX)
  endif()
  file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${title}\n${rule}\n\n${body}" NEWLINE_STYLE ${NEWLINE})
elseif(MODE STREQUAL "manual")
  execute_process(COMMAND ${PROGRAM} --help OUTPUT_FILE ${work}/help.txt RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${PROGRAM} --help failed: ${failed}")
  endif()
  get_filename_component(page ${OUTPUT} NAME_WE)
  string(TOUPPER ${page} title)
  # roff indents code blocks by 14 columns (the section's 7 and the block's
  # 7): 66 are left of 80.
  run_pandoc(${GUIDE} --from=markdown-smart --to=man --standalone
    --lua-filter=${FILTERS}/platform_text.lua --metadata=platform:linux
    --lua-filter=${FILTERS}/fit_code.lua --metadata=code-width:66
    --lua-filter=${FILTERS}/manual_page.lua --metadata=help-file:${work}/help.txt --metadata=name-line:${NAME_LINE}
    --metadata=sections:${SECTIONS} --metadata=see-also:${SEE_ALSO}
    --metadata=title:${title} --metadata=section:1 "--metadata=header:User Commands"
    "--metadata=footer:rnxmark ${VERSION}" --output=${work}/${page}.1)
  execute_process(COMMAND gzip -9nc ${work}/${page}.1 OUTPUT_FILE ${OUTPUT} COMMAND_ERROR_IS_FATAL ANY)
  # Kept beside it unzipped, for the test that reads the page's options.
  file(COPY_FILE ${work}/${page}.1 ${work}/../${page}.1)
else()
  message(FATAL_ERROR "MODE must be guide or manual, got \"${MODE}\"")
endif()
