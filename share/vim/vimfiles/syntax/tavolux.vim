" Vim syntax file for Tavolux! presentation files (*.tvx).
"
" Every entry is a keyword, white space and an argument that runs to the end
" of the line; a keyword alone on its line takes the next non-blank line as
" its argument, so every argument group may start on a later line. Keywords,
" colour and face names are matched in any letter case, the align letters in
" capitals only, as the program reads them.

if exists("b:current_syntax")
  finish
endif

syntax case ignore

" A first word that is no keyword: the program stops reading there. The
" keyword matches below are defined later, so they win where they match.
syntax match tavoluxError /^\s*\zs\S\+/

" Keywords, grouped by the argument they take.
syntax match tavoluxKeyword /^\s*\zs\%(title\|line\)\ze\%(\s\|\n\)/
      \ nextgroup=tavoluxText skipwhite skipnl skipempty
syntax match tavoluxKeyword /^\s*\zspage\ze\%(\s\|\n\)/
      \ nextgroup=tavoluxPath skipwhite skipnl skipempty
syntax match tavoluxKeyword /^\s*\zssize\ze\%(\s\|\n\)/
      \ nextgroup=tavoluxSize,tavoluxArgument skipwhite skipnl skipempty
syntax match tavoluxKeyword /^\s*\zs\%(sheet\|next\|point\)\ze\%(\s\|\n\)/
      \ nextgroup=tavoluxNumber,tavoluxArgument skipwhite skipnl skipempty
syntax match tavoluxKeyword /^\s*\zsmode\ze\%(\s\|\n\)/
      \ nextgroup=tavoluxMode,tavoluxArgument skipwhite skipnl skipempty
syntax match tavoluxKeyword /^\s*\zsalign\ze\%(\s\|\n\)/
      \ nextgroup=tavoluxAlign,tavoluxArgument skipwhite skipnl skipempty
syntax match tavoluxKeyword /^\s*\zsfont\ze\%(\s\|\n\)/
      \ nextgroup=tavoluxFace,tavoluxArgument skipwhite skipnl skipempty
syntax match tavoluxKeyword /^\s*\zstype\ze\%(\s\|\n\)/
      \ nextgroup=tavoluxTypeArgument skipwhite skipnl skipempty
syntax match tavoluxKeyword /^\s*\zscolour\ze\%(\s\|\n\)/
      \ nextgroup=tavoluxColour,tavoluxArgument skipwhite skipnl skipempty
syntax match tavoluxKeyword /^\s*\zsfx\ze\%(\s\|\n\)/
      \ nextgroup=tavoluxFxArgument skipwhite skipnl skipempty
syntax match tavoluxKeyword /^\s*\zssub\ze\%(\s\|\n\)/
      \ nextgroup=tavoluxNote skipwhite skipnl skipempty
syntax match tavoluxKeyword /^\s*\zsbitmap\ze\%(\s\|\n\)/
      \ nextgroup=tavoluxIgnored skipwhite skipnl skipempty

" Arguments. Where several start at one place the one defined last wins, so
" tavoluxArgument, first, takes only what the forms after it do not match;
" it also keeps the argument of a keyword alone on its line from being read
" as an entry.
syntax match tavoluxArgument /\S.*$/ contained
syntax match tavoluxText /\S.*$/ contained
syntax match tavoluxPath /\S.*$/ contained
" A speaker note is never drawn; a bitmap entry is read and ignored.
syntax match tavoluxNote /\S.*$/ contained
syntax match tavoluxIgnored /\S.*$/ contained
syntax match tavoluxNumber /[-+]\=\d\+/ contained
syntax match tavoluxSize /[-+]\=\d\+\%(,\s*[-+]\=\d\+\)\=/ contained contains=tavoluxSizeNumber
syntax match tavoluxSizeNumber /\d\+/ contained
" Any word starting with B makes bullets; any other word turns them off.
syntax match tavoluxMode /b\S*/ contained
" Only the first character counts, and only the capitals C, L and R.
syntax match tavoluxAlign /\C[CLR]/ contained
" A colour or face name is the whole argument: a trailing blank spoils it.
syntax match tavoluxColour
      \ /\%(white\|black\|blue\|red\|pink\|green\|cyan\|yellow\|darkgray\|darkblue\|darkred\|darkpink\|darkgreen\|darkcyan\|brown\|palegray\)$/
      \ contained
syntax match tavoluxFace
      \ /\%(System Proportional\|Courier\|Helv\|Tms Rmn\|System Monospaced\)$/ contained
" Letters count wherever they stand in the argument, in any letter case.
syntax match tavoluxTypeArgument /\S.*$/ contained contains=tavoluxTypeLetter
syntax match tavoluxTypeLetter /[bius]/ contained
syntax match tavoluxFxArgument /\S.*$/ contained contains=tavoluxFxLetter
syntax match tavoluxFxLetter /[sd]/ contained

" The argument of a keyword alone on its line may stand lines below it.
syntax sync fromstart

highlight default link tavoluxError Error
highlight default link tavoluxKeyword Statement
highlight default link tavoluxText String
highlight default link tavoluxPath Underlined
highlight default link tavoluxNote SpecialComment
highlight default link tavoluxIgnored Comment
highlight default link tavoluxNumber Number
highlight default link tavoluxSizeNumber Number
highlight default link tavoluxMode Constant
highlight default link tavoluxAlign Special
highlight default link tavoluxColour Constant
highlight default link tavoluxFace Type
highlight default link tavoluxTypeLetter Special
highlight default link tavoluxFxLetter Special

let b:current_syntax = "tavolux"
