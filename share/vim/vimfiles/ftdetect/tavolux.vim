" Tavolux! presentation files end in .tvx, in any letter case.
autocmd BufNewFile,BufRead *.[tT][vV][xX] setfiletype tavolux
