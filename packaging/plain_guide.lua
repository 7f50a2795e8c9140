-- The installer's guide is read in Notepad or a pager: each heading is
-- underlined, as plain text shows one ("=" for the guide's topics, "-" below).
function Header(header)
  local text = pandoc.utils.stringify(header)
  local rule = header.level == 1 and "=" or "-"
  return pandoc.Plain({ pandoc.Str(text), pandoc.LineBreak(), pandoc.Str(rule:rep(utf8.len(text))) })
end
