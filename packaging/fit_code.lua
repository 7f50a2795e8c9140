-- Folds the guide's code lines (logs, a CSV row, an image log's line) to a
-- width, so that the plain guide and the manual pages fit an 80-column
-- terminal: text is wrapped by pandoc or roff, code is shown as written. A
-- longer line breaks at its last blank or comma that fits, or else at the
-- width, and goes on in the next line two blanks further in, as a terminal
-- would show it wrapped. Tabs become blanks first (stops every 8 columns),
-- since how wide a tab shows depends on where the line starts.
--
-- Metadata it reads (pandoc -M): code-width, the characters a code line may
-- hold, which is the form's width less how far its code blocks are indented.

local continuation = "  "

local function expand_tabs(line)
  local out = {}
  local column = 0
  for _, code in utf8.codes(line) do
    if code == 9 then
      local blanks = 8 - column % 8
      out[#out + 1] = string.rep(" ", blanks)
      column = column + blanks
    else
      out[#out + 1] = utf8.char(code)
      column = column + 1
    end
  end
  return table.concat(out)
end

-- The characters of line from first to last (counted in characters, not
-- bytes, so that a name beyond ASCII counts as it shows).
local function characters(line, first, last)
  local from = utf8.offset(line, first)
  local to = utf8.offset(line, last + 1)
  return line:sub(from, (to or #line + 1) - 1)
end

local function fold(line, width)
  local pieces = {}
  local rest = expand_tabs(line)
  local lead = 0  -- the continuation's blanks at the start of rest
  while utf8.len(rest) > width do
    local head = characters(rest, 1, width + 1)
    -- The last blank that fits after the lead (one just past the width
    -- fits too: it is dropped at the break), or a comma, which stays.
    local piece, tail
    for at = utf8.len(head), lead + 2, -1 do
      local character = characters(head, at, at)
      if character == " " then
        piece, tail = characters(rest, 1, at - 1), characters(rest, at + 1, utf8.len(rest))
        break
      elseif character == "," and at <= width then
        piece, tail = characters(rest, 1, at), characters(rest, at + 1, utf8.len(rest))
        break
      end
    end
    if not piece then
      piece, tail = characters(rest, 1, width), characters(rest, width + 1, utf8.len(rest))
    end
    pieces[#pieces + 1] = (piece:gsub("%s+$", ""))
    tail = tail:gsub("^%s+", "")
    rest = continuation .. tail
    lead = #continuation
  end
  pieces[#pieces + 1] = rest
  return table.concat(pieces, "\n")
end

local width

-- The help that the guide shows (<div class="help">) is what the program
-- prints for an 80-column console, and stays as it is.
local function is_help(block)
  return block.t == "Div" and block.classes:includes("help")
end

return {
  {
    Meta = function(meta)
      width = tonumber(meta["code-width"] and pandoc.utils.stringify(meta["code-width"]))
      if not width or width < 20 then
        error("code-width must be a number of characters of at least 20")
      end
    end,
  },
  {
    Pandoc = function(doc)
      local function fold_code(block)
        local lines = {}
        for line in (block.text .. "\n"):gmatch("(.-)\n") do lines[#lines + 1] = fold(line, width) end
        block.text = table.concat(lines, "\n")
        return block
      end
      -- walk_block goes into a block, not through the block itself.
      doc.blocks = doc.blocks:map(function(block)
        if is_help(block) then return block end
        if block.t == "CodeBlock" then return fold_code(block) end
        return pandoc.walk_block(block, { CodeBlock = fold_code })
      end)
      return doc
    end,
  },
}
