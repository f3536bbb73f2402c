/* font_data.cpp: the dialog font's file (Liberation Sans Regular, SIL Open Font
 * License), built into the plug-in. The build names the file in PANOREL_DIALOG_FONT. */
#ifndef PANOREL_DIALOG_FONT
#error "PANOREL_DIALOG_FONT names the font file to build in"
#endif

__asm__(".section .rodata\n"
        ".global gDialogFontData\n"
        ".hidden gDialogFontData\n"
        ".type gDialogFontData, @object\n"
        ".balign 16\n"
        "gDialogFontData:\n"
        ".incbin \"" PANOREL_DIALOG_FONT "\"\n"
        ".global gDialogFontDataEnd\n"
        ".hidden gDialogFontDataEnd\n"
        ".type gDialogFontDataEnd, @object\n"
        "gDialogFontDataEnd:\n"
        ".byte 0\n"
        ".previous\n");
