-- Keeps the operator's guide's text for one platform and drops the other
-- platform's, so that the Linux pages say nothing of cmd or Explorer and the
-- Windows guide nothing of signals or apt. The guide marks a platform's text
-- with the platform's class, in HTML that GitHub shows as plain text:
--
--   <div class="windows"> ... </div>     paragraphs, lists, whole sections
--   <span class="linux">...</span>       words within a sentence
--   | <span class="linux">128 + N</span> | ... |
--                                        a table row, by its first cell
--
-- Two spans of different platforms side by side may stand apart by a blank,
-- or by ", " or "; ", which goes with the one dropped. Unmarked text is for
-- every platform; kept text loses its mark, so the filters after this one
-- see the guide's own structure.
--
-- Metadata it reads (pandoc -M): platform, "linux" or "windows".

local platforms = { linux = true, windows = true }
local wanted

local function platform_of(element)
  for _, class in ipairs(element.classes or {}) do
    if platforms[class] then return class end
  end
  return nil
end

local function read_platform(meta)
  wanted = meta.platform and pandoc.utils.stringify(meta.platform)
  if not platforms[wanted] then
    error("platform must be linux or windows, got " .. tostring(wanted))
  end
end

-- The platform a table row is marked for: its first cell is one span.
local function row_platform(row)
  local cell = row.cells[1]
  if not cell or #cell.contents ~= 1 then return nil end
  local block = cell.contents[1]
  if block.t ~= "Plain" and block.t ~= "Para" then return nil end
  if #block.content ~= 1 or block.content[1].t ~= "Span" then return nil end
  return platform_of(block.content[1])
end

local function Table(table_block)
  for _, body in ipairs(table_block.bodies) do
    local kept = {}
    for _, row in ipairs(body.body) do
      local platform = row_platform(row)
      if platform == nil or platform == wanted then kept[#kept + 1] = row end
    end
    body.body = kept
  end
  return table_block
end

local function is_blank(inline)
  return inline ~= nil and (inline.t == "Space" or inline.t == "SoftBreak")
end

local function is_platform_span(inline)
  return inline ~= nil and inline.t == "Span" and platform_of(inline) ~= nil
end

-- ", " or "; " at i, between two platform spans.
local function joins_spans(inlines, i)
  local separator = inlines[i]
  return separator ~= nil and separator.t == "Str" and (separator.text == "," or separator.text == ";")
    and is_blank(inlines[i + 1]) and is_platform_span(inlines[i - 1]) and is_platform_span(inlines[i + 2])
end

local function starts_with_punctuation(inline)
  return inline ~= nil and inline.t == "Str" and inline.text:match("^[%.,;:%)%]!?]") ~= nil
end

local function Inlines(inlines)
  local dropped = {}
  for i, inline in ipairs(inlines) do
    if is_platform_span(inline) and platform_of(inline) ~= wanted then
      dropped[i] = true
      if joins_spans(inlines, i - 2) then
        dropped[i - 2], dropped[i - 1] = true, true
      elseif joins_spans(inlines, i + 1) then
        dropped[i + 1], dropped[i + 2] = true, true
      elseif is_blank(inlines[i - 1]) and (inlines[i + 1] == nil or is_blank(inlines[i + 1])
          or starts_with_punctuation(inlines[i + 1])) then
        dropped[i - 1] = true
      elseif i == 1 and is_blank(inlines[i + 1]) then
        dropped[i + 1] = true
      end
    end
  end
  local kept = pandoc.List()
  for i, inline in ipairs(inlines) do
    if not dropped[i] then
      if is_platform_span(inline) then kept:extend(inline.content) else kept:insert(inline) end
    end
  end
  return kept
end

local function Div(div)
  local platform = platform_of(div)
  if platform == nil then return nil end
  if platform ~= wanted then return {} end
  return div.content
end

-- Rows before spans: a row's mark is a span, which the last pass takes out.
return {
  { Meta = read_platform },
  { Table = Table },
  { Inlines = Inlines, Div = Div },
}
