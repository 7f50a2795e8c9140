-- Turns the operator's guide into a program's manual page: NAME, SYNOPSIS
-- and OPTIONS from the program's own --help, then the guide's sections that
-- the page names, then the help's EXAMPLES and SEE ALSO. So the page lists
-- exactly the options the program takes, once, and says of them what the
-- guide says.
--
-- Metadata it reads (pandoc -M):
--   help-file   the file holding the program's --help
--   name-line   the NAME section's one line ("rnxmark - move ...")
--   sections    the guide's "##" sections to take, in order, separated by
--               "|"; "Title=NEW TITLE" takes a section under another title
--   see-also    the SEE ALSO line, if any

local function meta_text(meta, key)
  local value = meta[key]
  if value == nil then return nil end
  return pandoc.utils.stringify(value)
end

local function read_lines(path)
  local file = assert(io.open(path, "r"))
  local lines = {}
  for line in file:lines() do
    lines[#lines + 1] = (line:gsub("\r$", ""))
  end
  file:close()
  return lines
end

local function header(level, text)
  return pandoc.Header(level, pandoc.Inlines(text))
end

-- The help as CLI11 and our own window's help lay it out: the usage (each
-- synopsis starts with the program's name after "Usage:" or below it; a line
-- that does not goes on the one before), free text, and sections
-- ("Options:") of entries, each a term at column 3 and its description after
-- two blanks or more, continued on lines indented further.
local function read_help(lines)
  local usage, description, sections = {}, {}, {}
  local paragraph = {}
  local in_usage = false
  local function end_paragraph()
    if #paragraph > 0 then
      description[#description + 1] = table.concat(paragraph, " ")
      paragraph = {}
    end
  end
  for _, line in ipairs(lines) do
    local usage_text = line:match("^[Uu]sage:%s*(.*)$")
    local entries = #sections > 0 and sections[#sections].entries or nil
    if usage_text then
      end_paragraph()
      usage[#usage + 1] = usage_text
      in_usage = true
    elseif line:match("^%s*$") then
      end_paragraph()
      in_usage = false
    elseif in_usage then
      local text = line:match("^%s*(.-)%s*$")
      local program = usage[1]:match("^(%S+)")
      if text:sub(1, #program + 1) == program .. " " then
        usage[#usage + 1] = text
      else
        usage[#usage] = usage[#usage] .. " " .. text
      end
    elseif line:match("^%S.*:$") then
      end_paragraph()
      sections[#sections + 1] = { title = line:match("^(.-):$"), entries = {} }
    elseif line:match("^  %S") and entries then
      end_paragraph()
      local term, text = line:match("^  (%S.-)%s%s+(.*)$")
      term = term or line:match("^  (.-)%s*$")
      entries[#entries + 1] = { term = (term:gsub(",%-", ", -")), text = text or "" }
    elseif line:match("^   ") and entries and #entries > 0 then
      local entry = entries[#entries]
      entry.text = (entry.text .. " " .. line:match("^%s*(.-)%s*$")):gsub("^ ", "")
    else
      paragraph[#paragraph + 1] = line
    end
  end
  end_paragraph()
  return usage, description, sections
end

-- The help's sections that list what the program takes ("Files:",
-- "Options:"), in the help's order, as one list; "Examples:" apart.
local function help_entries(sections, wanted)
  local entries = {}
  for _, section in ipairs(sections) do
    if wanted(section.title) then
      for _, entry in ipairs(section.entries) do entries[#entries + 1] = entry end
    end
  end
  return entries
end

-- Text as roff shows it as written: its backslashes and minus signs
-- escaped.
local function roff_text(text)
  return (text:gsub("\\", "\\e"):gsub("%-", "\\-"))
end

-- A synopsis as roff's .SY sets it: the program's name in bold, then its
-- options, wrapped under the first one. A bracketed group ("[-t MS]",
-- "[--photos DIR [--mend]]") is never broken, so roff wraps between groups.
local function synopsis(line)
  local program, rest = line:match("^(%S+)%s*(.*)$")
  local groups, depth, group = {}, 0, ""
  for character in rest:gmatch(".") do
    if character == " " and depth == 0 then
      if group ~= "" then groups[#groups + 1] = group end
      group = ""
    else
      if character == "[" then depth = depth + 1 elseif character == "]" then depth = depth - 1 end
      group = group .. character
    end
  end
  if group ~= "" then groups[#groups + 1] = group end
  for i, text in ipairs(groups) do groups[i] = roff_text(text):gsub(" ", "\\ ") end
  return pandoc.RawBlock("man", ".SY " .. roff_text(program) .. "\n" .. table.concat(groups, " ") .. "\n.YS")
end

-- Terms and what they say; the text starts on the line below its term even
-- when the term is shorter than roff's indent, so that "--mend" and "mend
-- the marks" do not read as one.
local function term_list(entries, as_code)
  local items = {}
  for _, entry in ipairs(entries) do
    local term = as_code and { pandoc.Code(entry.term) } or pandoc.Inlines(entry.term)
    items[#items + 1] = { { pandoc.Strong(term) },
                          { { pandoc.RawBlock("man", ".br"), pandoc.Plain(pandoc.Inlines(entry.text)) } } }
  end
  return pandoc.DefinitionList(items)
end

-- A table of the guide as a manual page holds it within its width: each row
-- a term (its first cell) and what the other cells say, each after its
-- column's heading when there are more than two columns.
local function as_definitions(table_block)
  local simple = pandoc.utils.to_simple_table(table_block)
  local items = {}
  for _, row in ipairs(simple.rows) do
    local says = {}
    for column = 2, #row do
      local cell = row[column]
      if #simple.headers > 2 then
        local heading = pandoc.utils.stringify(simple.headers[column])
        local inlines = pandoc.Inlines(heading .. ": ")
        for _, block in ipairs(cell) do inlines:extend(block.content or {}) end
        says[#says + 1] = pandoc.Plain(inlines)
      else
        for _, block in ipairs(cell) do says[#says + 1] = block end
      end
    end
    items[#items + 1] = { pandoc.utils.blocks_to_inlines(row[1]), { says } }
  end
  return pandoc.DefinitionList(items)
end

-- The guide shows the program's --help where it tells of the command line
-- (marked <div class="help">); a manual page has it as its SYNOPSIS and
-- OPTIONS already.
local function shown_in_manual_page(block)
  return not (block.t == "Div" and block.classes:includes("help"))
end

-- The blocks of the guide's "##" section TITLE, its "###" ones one level up.
local function guide_section(blocks, title)
  local taken, inside = {}, false
  for _, block in ipairs(blocks) do
    if block.t == "Header" and block.level <= 2 then
      if inside then break end
      inside = block.level == 2 and pandoc.utils.stringify(block) == title
    elseif inside and shown_in_manual_page(block) then
      if block.t == "Header" then block.level = block.level - 1 end
      if block.t == "Table" then block = as_definitions(block) end
      taken[#taken + 1] = block
    end
  end
  if not inside and #taken == 0 then
    error("the operator's guide has no section \"" .. title .. "\"")
  end
  return taken
end

function Pandoc(doc)
  local meta = doc.meta
  local usage, description, sections = read_help(read_lines(meta_text(meta, "help-file")))
  local blocks = {}
  local function add(block) blocks[#blocks + 1] = block end

  add(header(1, "NAME"))
  add(pandoc.Para(pandoc.Inlines(meta_text(meta, "name-line"))))
  add(header(1, "SYNOPSIS"))
  for _, line in ipairs(usage) do add(synopsis(line)) end
  for _, text in ipairs(description) do add(pandoc.Para(pandoc.Inlines(text))) end
  add(header(1, "OPTIONS"))
  add(term_list(help_entries(sections, function(title) return title ~= "Examples" end), true))

  for wanted in (meta_text(meta, "sections") or ""):gmatch("[^|]+") do
    local title, shown = wanted:match("^(.-)=(.*)$")
    title = title or wanted
    add(header(1, (shown or title):upper()))
    for _, block in ipairs(guide_section(doc.blocks, title)) do add(block) end
  end

  local examples = help_entries(sections, function(title) return title == "Examples" end)
  if #examples > 0 then
    add(header(1, "EXAMPLES"))
    add(term_list(examples, true))
  end

  local see_also = meta_text(meta, "see-also")
  if see_also then
    add(header(1, "SEE ALSO"))
    add(pandoc.Para(pandoc.Inlines(see_also)))
  end
  return pandoc.Pandoc(blocks, meta)
end
