; a list of every kind of line

QQ1ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ2ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ3ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ4ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ5ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ6ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ7ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ8ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ9ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ10ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ11ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ12ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ13ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ14ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ15ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ16ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ17ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ18ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ19ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ20ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ21ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ22ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ23ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ24ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ25ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ26ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ27ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ28ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ29ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ30ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ31ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ32ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ33ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ34ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ35ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ36ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ37ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ38ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ39ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

QQ40ABC 599
ja1xyz
Ва Б@
;c
AB
 CC3C
 ■

LAST