-- The installer's guide is read in Notepad or a pager: each heading is
-- underlined, as plain text shows one ("=" for the guide's topics, "-" below).
function Header(header)
  local text = pandoc.utils.stringify(header)
  local rule = header.level == 1 and "=" or "-"
  return pandoc.Plain({ pandoc.Str(text), pandoc.LineBreak(), pandoc.Str(rule:rep(utf8.len(text))) })
end

-- Plain text shows code as its words, but would keep a long message in
-- backticks on one line past the width: one longer than a short path may
-- break at a single blank (runs of blanks, as in a header note's columns,
-- stay whole).
local longest_unbroken_code = 40

function Code(code)
  if utf8.len(code.text) <= longest_unbroken_code then return nil end
  local inlines = pandoc.List()
  for word, blanks in code.text:gmatch("(%S+)(%s*)") do
    inlines:insert(pandoc.Code(#blanks > 1 and word .. blanks or word))
    if #blanks == 1 then inlines:insert(pandoc.Space()) end
  end
  return inlines
end

-- The program's help, which the guide shows in <div class="help">, as the
-- console shows it: not indented as other code, since its lines fill the
-- 80 columns it was written for.
function Div(div)
  if not div.classes:includes("help") then return nil end
  return div.content:map(function(block)
    if block.t == "CodeBlock" then return pandoc.RawBlock("plain", block.text) end
    return block
  end)
end
