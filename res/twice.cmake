# Where the 2x render of a file of the manifest lies: the same name in 2x/ beside it, as
# res/render.sh writes it (art/login_close_normal.bmp: art/2x/login_close_normal.bmp).
function(velkora_twice_of name out)
    string(REGEX REPLACE "([^/]+)$" "2x/\\1" twice "${name}")
    set(${out} "${twice}" PARENT_SCOPE)
endfunction()
