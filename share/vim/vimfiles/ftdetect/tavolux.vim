" Tavolux! presentation files end in .tvx, in any letter case.
autocmd BufNewFile,BufRead *.[tT][vV][xX] setfiletype tavolux

" The program reads a file as UTF-8 when it begins with the byte-order mark
" or when all of it is valid UTF-8, and as code page 850 otherwise. Vim tries
" the same order while it reads a presentation file, and keeps its own list
" for every other file.
augroup tavolux_encoding
  autocmd!
  autocmd BufReadPre,FileReadPre *.[tT][vV][xX]
        \ let g:tavolux_fileencodings = &fileencodings |
        \ set fileencodings=ucs-bom,utf-8,cp850
  autocmd BufReadPost,FileReadPost *.[tT][vV][xX]
        \ if exists('g:tavolux_fileencodings') |
        \   let &fileencodings = g:tavolux_fileencodings |
        \   unlet g:tavolux_fileencodings |
        \ endif
augroup END
