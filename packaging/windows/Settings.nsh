; The settings file read as the program reads it (lines "key = value", comments of a line of their
; own, the section [Tirvane] or none, UTF-8 or UTF-16 with its byte-order mark), for the one thing
; the installer needs of it: its results folder. Uses $R0 to $R9.

; The program takes no larger file for one.
!define SETTINGS_MAX_BYTES 65536

; Strips spaces, tabs and line ends from both ends of var, with $R2 for each character.
!macro TrimSettingsText var
    ${Do}
        StrCpy $R2 ${var} 1
        ${If} $R2 != " "
        ${AndIf} $R2 != "$\t"
        ${AndIf} $R2 != "$\r"
        ${AndIf} $R2 != "$\n"
            ${Break}
        ${EndIf}
        StrCpy ${var} ${var} "" 1
    ${Loop}
    ${Do}
        StrCpy $R2 ${var} "" -1
        ${If} $R2 != " "
        ${AndIf} $R2 != "$\t"
        ${AndIf} $R2 != "$\r"
        ${AndIf} $R2 != "$\n"
            ${Break}
        ${EndIf}
        StrCpy ${var} ${var} -1
    ${Loop}
!macroend

; Sets $SettingsRead to "none" (no file), "read" or "unreadable" (not opened, too large, not in
; either encoding), and $SettingsResults to its results-dir ("" when it sets none).
Function ReadSettings
    StrCpy $SettingsResults ""
    StrCpy $SettingsRead "none"
    ${IfNot} ${FileExists} "${SETTINGS}"
        Return
    ${EndIf}
    StrCpy $SettingsRead "unreadable"
    ClearErrors
    FileOpen $R0 "${SETTINGS}" r
    ${If} ${Errors}
        Return
    ${EndIf}
    FileSeek $R0 0 END $R1
    FileSeek $R0 0 SET
    ${If} $R1 > ${SETTINGS_MAX_BYTES}
        FileClose $R0
        Return
    ${EndIf}
    ; Four zero bytes more: the text's end in either encoding.
    IntOp $R2 $R1 + 4
    System::Alloc $R2
    Pop $R9
    System::Call "kernel32::ReadFile(p $R0, p $R9, i $R1, *i .R3, p 0) i .R4"
    FileClose $R0
    ${If} $R4 = 0
    ${OrIf} $R3 <> $R1
        System::Free $R9
        Return
    ${EndIf}
    System::Call "*$R9(&i1 .R5, &i1 .R6, &i1 .R7)"
    IntOp $R5 $R5 & 0xFF
    IntOp $R6 $R6 & 0xFF
    IntOp $R7 $R7 & 0xFF
    ${If} $R5 = 0xFF
    ${AndIf} $R6 = 0xFE
        ; UTF-16 as Notepad and the installer write it: the text is there already.
        IntPtrOp $R8 $R9 + 2
    ${Else}
        StrCpy $R3 $R9
        ${If} $R5 = 0xEF
        ${AndIf} $R6 = 0xBB
        ${AndIf} $R7 = 0xBF
            IntPtrOp $R3 $R9 + 3
        ${EndIf}
        ; UTF-8 (65001), and nothing that is not (MB_ERR_INVALID_CHARS, 8).
        System::Call "kernel32::MultiByteToWideChar(i 65001, i 8, p $R3, i -1, p 0, i 0) i .R4"
        ${If} $R4 = 0
            System::Free $R9
            Return
        ${EndIf}
        IntOp $R5 $R4 * 2
        System::Alloc $R5
        Pop $R8
        System::Call "kernel32::MultiByteToWideChar(i 65001, i 8, p $R3, i -1, p $R8, i $R4)"
        System::Free $R9
        StrCpy $R9 $R8
    ${EndIf}
    StrCpy $SettingsRead "read"
    ; $R8 walks the text line by line, $R6 finds each line's end, $R7 is 1 in our section.
    StrCpy $R7 1
    ${Do}
        System::Call "shlwapi::StrChrW(p $R8, i 10) p .R6"
        ${If} $R6 == 0
            System::Call "kernel32::lstrlenW(p $R8) i .R5"
        ${Else}
            IntPtrOp $R5 $R6 - $R8
            IntOp $R5 $R5 / 2
        ${EndIf}
        ; As much of the line as a string holds, which is more than any folder's name.
        IntOp $R4 $R5 + 1
        ${If} $R4 > ${NSIS_MAX_STRLEN}
            StrCpy $R4 ${NSIS_MAX_STRLEN}
        ${EndIf}
        System::Call "kernel32::lstrcpynW(w .R3, p $R8, i $R4)"
        Call SettingsLine
        ${If} $R6 == 0
            ${Break}
        ${EndIf}
        IntPtrOp $R8 $R6 + 2
    ${Loop}
    System::Free $R9
FunctionEnd

; One line, in $R3: the first results-dir of our section goes to $SettingsResults. A line the
; program refuses sets nothing here.
Function SettingsLine
    !insertmacro TrimSettingsText $R3
    StrCpy $R0 $R3 1
    StrCpy $R1 $R3 "" -1
    ${If} $R3 == ""
    ${OrIf} $R0 == "#"
    ${OrIf} $R0 == ";"
        Return
    ${EndIf}
    ${If} $R0 == "["
    ${AndIf} $R1 == "]"
        ; The program takes the section's name in any case, as == compares here.
        StrCpy $R7 0
        ${If} $R3 == "[Tirvane]"
            StrCpy $R7 1
        ${EndIf}
        Return
    ${EndIf}
    ${If} $R7 = 0
    ${OrIf} $SettingsResults != ""
        Return
    ${EndIf}
    ; The key is what comes before the first "=".
    StrLen $R4 $R3
    StrCpy $R5 0
    ${Do}
        ${If} $R5 >= $R4
            Return
        ${EndIf}
        StrCpy $R0 $R3 1 $R5
        ${If} $R0 == "="
            ${Break}
        ${EndIf}
        IntOp $R5 $R5 + 1
    ${Loop}
    StrCpy $R0 $R3 $R5
    !insertmacro TrimSettingsText $R0
    ; Keys are compared in their case, as the program does.
    ${IfNot} $R0 S== "results-dir"
        Return
    ${EndIf}
    IntOp $R5 $R5 + 1
    StrCpy $R1 $R3 "" $R5
    !insertmacro TrimSettingsText $R1
    ; Double quotes around it are dropped, and the path inside is taken as it is.
    StrLen $R4 $R1
    StrCpy $R0 $R1 1
    StrCpy $R2 $R1 "" -1
    ${If} $R4 >= 2
    ${AndIf} $R0 == '"'
    ${AndIf} $R2 == '"'
        IntOp $R4 $R4 - 2
        StrCpy $R1 $R1 $R4 1
    ${EndIf}
    StrCpy $SettingsResults $R1
FunctionEnd
