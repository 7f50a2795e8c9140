# The platform filter (packaging/platform_text.lua) on a small guide that
# marks text each way the operator's guide does: for each platform the
# guide comes out as written for it (guide_forms/platform_text.PLATFORM.md),
# with the other's paragraphs, words and table rows gone and the blanks and
# separators around them with them.
#   cmake -DPANDOC=<pandoc> -DFILTER=<platform_text.lua> -DFIXTURES=<tests/guide_forms> -DWORK=<folder> -P platform_text_test.cmake
file(MAKE_DIRECTORY ${WORK})
set(failed "")
foreach(platform linux windows)
  execute_process(COMMAND ${PANDOC} ${FIXTURES}/platform_text.md --from=markdown-smart --to=markdown --wrap=none
      --lua-filter=${FILTER} --metadata=platform:${platform} --output=${WORK}/${platform}.md
    RESULT_VARIABLE code ERROR_VARIABLE said)
  if(code OR said)
    message(FATAL_ERROR "pandoc with ${FILTER} for ${platform}: ${said}")
  endif()
  file(READ ${WORK}/${platform}.md made)
  file(READ ${FIXTURES}/platform_text.${platform}.md wanted)
  if(NOT made STREQUAL wanted)
    string(APPEND failed "\nfor ${platform}, made:\n${made}\nwanted:\n${wanted}")
  endif()
endforeach()

# A guide made for no platform, or for one the filter does not know, is
# refused rather than made with both platforms' text.
foreach(platform "" macos)
  execute_process(COMMAND ${PANDOC} ${FIXTURES}/platform_text.md --from=markdown-smart --to=markdown
      --lua-filter=${FILTER} --metadata=platform:${platform}
    RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
  if(code EQUAL 0)
    string(APPEND failed "\na guide for the platform \"${platform}\" was made")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "packaging/platform_text.lua:${failed}")
endif()
