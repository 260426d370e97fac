# Puts the window, as the program made it at build time (write-window.js: out.json), into a
# page: its elements in place of the empty root, its title, and its style in the site's style
# sheet, after the page's own BASE_STYLE (STYLE: a strict policy refuses inline style), or
# inline (no STYLE: the single file).
#   cmake -DWINDOW=out.json -DTEMPLATE=page.html -DPAGE=out.html
#         [-DSTYLE=page.css -DBASE_STYLE=page's own.css] -P window.cmake
file(READ ${WINDOW} json)
string(JSON html GET "${json}" html)
string(JSON css GET "${json}" css)
string(JSON title GET "${json}" title)
string(REPLACE "&" "&amp;" title "${title}")
string(REPLACE "<" "&lt;" title "${title}")
file(READ ${TEMPLATE} page)
string(REPLACE "<div id=\"srlatch\"></div>" "${html}" page "${page}")
string(REGEX REPLACE "<title>[^<]*</title>" "<title>${title}</title>" page "${page}")
if(STYLE)
    file(READ ${BASE_STYLE} base)
    file(WRITE ${STYLE}.new "${base}${css}")
    file(COPY_FILE ${STYLE}.new ${STYLE} ONLY_IF_DIFFERENT)
    file(REMOVE ${STYLE}.new)
else()
    # Shown by the page's style once its start script runs: under a policy that refuses the
    # single file's inline scripts and style, the sentence that it cannot start stands alone.
    string(REPLACE "<div id=\"srlatch\" class=\"srl-page\">" "<div id=\"srlatch\" class=\"srl-page\" hidden>"
           page "${page}")
    string(REPLACE "</head>" "<style>\n${css}</style>\n</head>" page "${page}")
endif()
file(WRITE ${PAGE}.new "${page}")
file(COPY_FILE ${PAGE}.new ${PAGE} ONLY_IF_DIFFERENT)
file(REMOVE ${PAGE}.new)
