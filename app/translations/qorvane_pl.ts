<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>HistoryModel</name>
    <message>
        <source>Unreadable: %1</source>
        <extracomment>What the History page says of an entry whose file cannot be read; %1 says why. The file stays where it is.</extracomment>
        <translation>Nieczytelny: %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>How a screen reader reads a cell of the History page: its column&apos;s heading (%1) and its text (%2).</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>When</source>
        <extracomment>The heading of the History page&apos;s column of when each write was made.</extracomment>
        <translation>Kiedy</translation>
    </message>
    <message>
        <source>Program</source>
        <extracomment>The heading of the History page&apos;s column of the program and command that made each write.</extracomment>
        <translation>Program</translation>
    </message>
    <message>
        <source>Changed</source>
        <extracomment>The heading of the History page&apos;s column of what each write changed.</extracomment>
        <translation>Zmiany</translation>
    </message>
</context>
<context>
    <name>HistoryPage</name>
    <message>
        <source>History of the joystick</source>
        <extracomment>What a screen reader calls the list of the joystick&apos;s history.</extracomment>
        <translation>Historia joysticka</translation>
    </message>
    <message>
        <source>Undo</source>
        <extracomment>The History page&apos;s button that takes back the joystick&apos;s last change (Ctrl+Z).</extracomment>
        <translation>Cofnij</translation>
    </message>
    <message>
        <source>Put these values in the grid</source>
        <extracomment>The History page&apos;s button that fills the grid with what the joystick held before the chosen write; nothing is sent until Write.</extracomment>
        <translation>Wstaw te wartości do tabeli</translation>
    </message>
    <message>
        <source>Load profile…</source>
        <extracomment>The History page&apos;s button that reads a profile file into the grid (Ctrl+O).</extracomment>
        <translation>Wczytaj profil…</translation>
    </message>
    <message>
        <source>Save profile…</source>
        <extracomment>The History page&apos;s button that writes the grid&apos;s values to a profile file (Ctrl+S).</extracomment>
        <translation>Zapisz profil…</translation>
    </message>
</context>
<context>
    <name>LiveAxesPage</name>
    <message>
        <source>Slider</source>
        <translation>Suwak</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>Pokrętło</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>Kółko</translation>
    </message>
    <message>
        <source>Hat</source>
        <translation>Grzybek</translation>
    </message>
    <message>
        <source>Aileron</source>
        <translation>Lotki</translation>
    </message>
    <message>
        <source>Aileron Trim</source>
        <translation>Trymer lotek</translation>
    </message>
    <message>
        <source>Anti-Torque</source>
        <translation>Śmigło ogonowe</translation>
    </message>
    <message>
        <source>Collective</source>
        <translation>Skok ogólny</translation>
    </message>
    <message>
        <source>Dive Brake</source>
        <translation>Hamulec aerodynamiczny</translation>
    </message>
    <message>
        <source>Elevator</source>
        <translation>Ster wysokości</translation>
    </message>
    <message>
        <source>Elevator Trim</source>
        <translation>Trymer steru wysokości</translation>
    </message>
    <message>
        <source>Rudder</source>
        <translation>Ster kierunku</translation>
    </message>
    <message>
        <source>Throttle</source>
        <translation>Gaz</translation>
    </message>
    <message>
        <source>Toe Brake</source>
        <translation>Hamulec nożny</translation>
    </message>
    <message>
        <source>Wing Flaps</source>
        <translation>Klapy</translation>
    </message>
    <message>
        <source>Accelerator</source>
        <translation>Pedał gazu</translation>
    </message>
    <message>
        <source>Brake</source>
        <translation>Hamulec</translation>
    </message>
    <message>
        <source>Clutch</source>
        <translation>Sprzęgło</translation>
    </message>
    <message>
        <source>Shifter</source>
        <translation>Dźwignia zmiany biegów</translation>
    </message>
    <message>
        <source>Steering</source>
        <translation>Kierownica</translation>
    </message>
    <message>
        <source>Front Brake</source>
        <translation>Hamulec przedni</translation>
    </message>
    <message>
        <source>Rear Brake</source>
        <translation>Hamulec tylny</translation>
    </message>
    <message>
        <source>Buttons</source>
        <extracomment>What a screen reader calls the lights of the stick&apos;s buttons.</extracomment>
        <translation>Przyciski</translation>
    </message>
    <message>
        <source>None down</source>
        <extracomment>What a screen reader hears of the button lights when none is lit.</extracomment>
        <translation>Żaden nie wciśnięty</translation>
    </message>
    <message>
        <source>Down: %1</source>
        <translation>Wciśnięte: %1</translation>
    </message>
    <message>
        <source>This node reports no axes.</source>
        <extracomment>On the Live page, in place of the bars of a node without any.</extracomment>
        <translation>Ten węzeł nie zgłasza żadnych osi.</translation>
    </message>
    <message>
        <source>Live axes</source>
        <extracomment>What a screen reader calls the drawer&apos;s page of live axes.</extracomment>
        <translation>Osie na żywo</translation>
    </message>
    <message>
        <source>Joystick not connected</source>
        <translation>Joystick niepodłączony</translation>
    </message>
    <message>
        <source>Centred</source>
        <extracomment>A hat switch that is not pushed.</extracomment>
        <translation>Środek</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Góra</translation>
    </message>
    <message>
        <source>Up right</source>
        <translation>Góra prawo</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Prawo</translation>
    </message>
    <message>
        <source>Down right</source>
        <translation>Dół prawo</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Dół</translation>
    </message>
    <message>
        <source>Down left</source>
        <translation>Dół lewo</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Lewo</translation>
    </message>
    <message>
        <source>Up left</source>
        <translation>Góra lewo</translation>
    </message>
    <message>
        <source>The joystick has gone. Its last values are shown until it comes back.</source>
        <extracomment>On the Live page when the joystick is unplugged; it keeps its last values, greyed.</extracomment>
        <translation>Joystick został odłączony. Do jego powrotu widać ostatnie wartości.</translation>
    </message>
    <message>
        <source>This joystick reports no axes and no buttons.</source>
        <translation>Ten joystick nie zgłasza osi ani przycisków.</translation>
    </message>
    <message>
        <source>Cannot read the joystick&apos;s axes: %1</source>
        <translation>Nie można odczytać osi joysticka: %1</translation>
    </message>
    <message>
        <source>Reading the joystick&apos;s axes stopped: %1</source>
        <extracomment>On the Live page; %1 is the system&apos;s reason.</extracomment>
        <translation>Odczyt osi joysticka został przerwany: %1</translation>
    </message>
</context>
<context>
    <name>QorvaneApplication</name>
    <message>
        <source>Qorvane</source>
        <extracomment>The error box&apos;s title: the program&apos;s name, which most languages keep as it is.</extracomment>
        <translation>Qorvane</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>No access to the joystick: install the udev rule</source>
        <translation>Brak dostępu do joysticka: wymagana reguła udev</translation>
    </message>
    <message>
        <source>Waiting for another program to finish with the joystick…</source>
        <translation>Oczekiwanie, aż inny program zwolni joystick…</translation>
    </message>
    <message>
        <source>Nothing written: the joystick&apos;s settings have not been read yet</source>
        <translation>Nic nie zapisano: nie odczytano jeszcze ustawień joysticka</translation>
    </message>
    <message>
        <source>The joystick went away during the transfer</source>
        <translation>Joystick odłączył się podczas transferu</translation>
    </message>
    <message>
        <source>The joystick is busy with another program</source>
        <translation>Joystick jest zajęty przez inny program</translation>
    </message>
    <message>
        <source>Could not read the joystick&apos;s settings</source>
        <translation>Nie udało się odczytać ustawień joysticka</translation>
    </message>
    <message>
        <source>Could not write the settings to the joystick</source>
        <translation>Nie udało się zapisać ustawień do joysticka</translation>
    </message>
    <message>
        <source>The joystick did not take the command</source>
        <translation>Joystick nie przyjął polecenia</translation>
    </message>
    <message>
        <source>No history was kept: %1</source>
        <extracomment>%1 says why: the system&apos;s message, or a sentence of the window&apos;s own.</extracomment>
        <translation>Nie zachowano historii: %1</translation>
    </message>
    <message>
        <source>No history was kept (see why in the tooltip)</source>
        <translation>Nie zachowano historii (powód w podpowiedzi)</translation>
    </message>
    <message numerus="yes">
        <source>Joystick reports are too short (%n bytes)</source>
        <extracomment>The joystick&apos;s feature reports cannot carry its settings; %n is their length.</extracomment>
        <translation>
            <numerusform>Raporty joysticka są za krótkie (%n bajt)</numerusform>
            <numerusform>Raporty joysticka są za krótkie (%n bajty)</numerusform>
            <numerusform>Raporty joysticka są za krótkie (%n bajtów)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Joystick not connected</source>
        <extracomment>The status line, centred in its frame; later it names the connected joystick or says what went wrong.</extracomment>
        <translation>Joystick niepodłączony</translation>
    </message>
    <message>
        <source>DZ Low</source>
        <extracomment>Row label left of the grid: the dead zone at the low end of each axis (DZ: dead zone). Keep the letters DZ, as simmers write them in every language; the label has little room.</extracomment>
        <translation>DZ dolna</translation>
    </message>
    <message>
        <source>DZ High</source>
        <extracomment>Row label left of the grid: the dead zone at the high end of each axis (DZ: dead zone). Keep the letters DZ, as simmers write them in every language; the label has little room.</extracomment>
        <translation>DZ górna</translation>
    </message>
    <message>
        <source>Resolution</source>
        <extracomment>Row label left of the grid: the resolution of each axis, in bits (8 to 12).</extracomment>
        <translation>Rozdz.</translation>
    </message>
    <message>
        <source>Write</source>
        <extracomment>Button: sends the values of the grid to the joystick.</extracomment>
        <translation>Zapisz</translation>
    </message>
    <message>
        <source>Default</source>
        <extracomment>Button: has the joystick restore its own default settings, as qorvanectl&apos;s defaults command does: use the words its translation uses for them.</extracomment>
        <translation>Domyślne</translation>
    </message>
    <message>
        <source>Bootloader</source>
        <extracomment>Button: switches the joystick into its bootloader, to update its firmware. Use the word for bootloader that qorvanectl&apos;s translation uses.</extracomment>
        <translation>Bootloader</translation>
    </message>
    <message>
        <source>Log</source>
        <extracomment>Check box beside the box of messages below the window&apos;s edge.</extracomment>
        <translation>Log</translation>
    </message>
    <message>
        <source>Clear</source>
        <extracomment>Button: empties the box of messages below the window&apos;s edge.</extracomment>
        <translation>Czyść</translation>
    </message>
    <message>
        <source>Log</source>
        <comment>the box of messages</comment>
        <extracomment>What a screen reader calls the box of messages below the window&apos;s edge.</extracomment>
        <translation>Dziennik</translation>
    </message>
    <message>
        <source>Connection</source>
        <extracomment>What a screen reader calls the light that shows whether a joystick is connected.</extracomment>
        <translation>Połączenie</translation>
    </message>
    <message>
        <source>Joystick connected</source>
        <extracomment>What a screen reader hears of the connection light when it is green.</extracomment>
        <translation>Joystick podłączony</translation>
    </message>
    <message>
        <source>Calibration</source>
        <extracomment>What a screen reader calls the light that shows whether the joystick has been calibrated.</extracomment>
        <translation>Kalibracja</translation>
    </message>
    <message>
        <source>Calibration unknown</source>
        <extracomment>The calibration light before the joystick&apos;s settings have been read.</extracomment>
        <translation>Kalibracja nieznana</translation>
    </message>
    <message>
        <source>Qorvane  V.1.00</source>
        <extracomment>The window&apos;s title: the program&apos;s name and version, which most languages keep as they are.</extracomment>
        <translation>Qorvane  V.1.00</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>How a screen reader names an editor: by its column (%1: X axis, Twist, ...) and its row (%2: low dead zone, high dead zone, resolution).</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Calibrated</source>
        <extracomment>Beside the calibration light when it is green.</extracomment>
        <translation>Skalibrowany</translation>
    </message>
    <message>
        <source>Not Calibrated</source>
        <extracomment>Beside the calibration light when it is red, after the joystick&apos;s settings were read.</extracomment>
        <translation>Nieskalibrowany</translation>
    </message>
    <message>
        <source>%1: the device has been unplugged; nothing was sent</source>
        <extracomment>The status line&apos;s tooltip; %1 is the joystick&apos;s path.</extracomment>
        <translation>%1: urządzenie zostało odłączone; nic nie wysłano</translation>
    </message>
    <message>
        <source>%1; nothing was sent</source>
        <extracomment>The status line&apos;s tooltip; %1 says why, such as that the joystick stayed locked by another program for some time.</extracomment>
        <translation>%1; nic nie wysłano</translation>
    </message>
    <message>
        <source>More</source>
        <extracomment>The small button in the grid&apos;s empty column that opens the pages below the grid (live axes and more). Keep it short: about 7 letters.</extracomment>
        <translation>Więcej</translation>
    </message>
    <message>
        <source>Show or hide the pages below the grid (%1)</source>
        <extracomment>The tooltip of the More button; %1 is its key (F9).</extracomment>
        <translation>Pokazuje lub ukrywa strony pod siatką (%1)</translation>
    </message>
    <message>
        <source>X axis</source>
        <extracomment>How a screen reader names the editors of the column &quot;Axis X&quot;.</extracomment>
        <translation>Oś X</translation>
    </message>
    <message>
        <source>Y axis</source>
        <extracomment>How a screen reader names the editors of the column &quot;Axis Y&quot;.</extracomment>
        <translation>Oś Y</translation>
    </message>
    <message>
        <source>Twist</source>
        <extracomment>How a screen reader names the editors of the column &quot;Twist&quot;: the stick turned about itself.</extracomment>
        <translation>Skręt</translation>
    </message>
    <message>
        <source>Throttle</source>
        <extracomment>How a screen reader names the editors of the column &quot;Throttle&quot;.</extracomment>
        <translation>Gaz</translation>
    </message>
    <message>
        <source>Rudder</source>
        <extracomment>How a screen reader names the editors of the column &quot;Rudder&quot;.</extracomment>
        <translation>Ster kierunku</translation>
    </message>
    <message>
        <source>Left brake</source>
        <extracomment>How a screen reader names the editors of the column &quot;Left Brake&quot;, spelled out in full.</extracomment>
        <translation>Lewy hamulec</translation>
    </message>
    <message>
        <source>Right brake</source>
        <extracomment>How a screen reader names the editors of the column &quot;Right Brake&quot;, spelled out in full.</extracomment>
        <translation>Prawy hamulec</translation>
    </message>
    <message>
        <source>low dead zone</source>
        <extracomment>How a screen reader names the editors of the row &quot;DZ Low&quot;, spelled out in full.</extracomment>
        <translation>dolna strefa martwa</translation>
    </message>
    <message>
        <source>high dead zone</source>
        <extracomment>How a screen reader names the editors of the row &quot;DZ High&quot;, spelled out in full.</extracomment>
        <translation>górna strefa martwa</translation>
    </message>
    <message>
        <source>resolution</source>
        <extracomment>How a screen reader names the editors of the row &quot;Resolution&quot;.</extracomment>
        <translation>rozdzielczość</translation>
    </message>
    <message>
        <source>Live</source>
        <extracomment>The drawer&apos;s page of the stick&apos;s axes, hats and buttons as they move.</extracomment>
        <translation>Na żywo</translation>
    </message>
    <message>
        <source>History</source>
        <extracomment>The title of the drawer&apos;s page of the joystick&apos;s history.</extracomment>
        <translation>Historia</translation>
    </message>
    <message>
        <source>No joystick is connected.</source>
        <extracomment>The History page when no joystick is connected.</extracomment>
        <translation>Nie podłączono joysticka.</translation>
    </message>
    <message>
        <source>The joystick could not be read; nothing was undone.</source>
        <extracomment>The History page, when undo could not read the joystick first.</extracomment>
        <translation>Nie udało się odczytać joysticka; niczego nie cofnięto.</translation>
    </message>
    <message>
        <source>Nothing was undone</source>
        <extracomment>The status line when undo sent nothing; the History page says why.</extracomment>
        <translation>Niczego nie cofnięto</translation>
    </message>
    <message>
        <source>differs from the joystick</source>
        <extracomment>What a screen reader adds to an editor whose value is not yet on the joystick.</extracomment>
        <translation>różni się od joysticka</translation>
    </message>
    <message>
        <source>The grid shows what the joystick held before that write. Write sends it.</source>
        <extracomment>The History page, once an entry&apos;s values are in the grid.</extracomment>
        <translation>Tabela pokazuje, co joystick zawierał przed tym zapisem. „Zapisz” wysyła te wartości.</translation>
    </message>
    <message>
        <source>Load profile</source>
        <extracomment>The title of the file dialog that opens a profile.</extracomment>
        <translation>Wczytaj profil</translation>
    </message>
    <message>
        <source>Profiles (*.json);;All files (*)</source>
        <extracomment>The file dialog&apos;s filter of profiles.</extracomment>
        <translation>Profile (*.json);;Wszystkie pliki (*)</translation>
    </message>
    <message>
        <source>Save profile</source>
        <extracomment>The title of the file dialog that saves a profile.</extracomment>
        <translation>Zapisz profil</translation>
    </message>
    <message>
        <source>The profile was not loaded</source>
        <extracomment>The status line when a profile was not loaded; the History page says why.</extracomment>
        <translation>Profil nie został wczytany</translation>
    </message>
    <message>
        <source>The grid shows the profile %1. Write sends it.</source>
        <extracomment>The History page once a profile is in the grid.</extracomment>
        <translation>Tabela pokazuje profil %1. „Zapisz” wysyła te wartości.</translation>
    </message>
    <message>
        <source>The profile was not saved</source>
        <extracomment>The status line when a profile could not be saved; the History page says why.</extracomment>
        <translation>Profil nie został zapisany</translation>
    </message>
    <message>
        <source>Saved the grid&apos;s values to %1.</source>
        <extracomment>The History page once the grid&apos;s values are saved; %1 is the file.</extracomment>
        <translation>Zapisano wartości tabeli w %1.</translation>
    </message>
</context>
<context>
    <name>WindowHistory</name>
    <message>
        <source>the joystick was not read yet</source>
        <extracomment>Completes &quot;No history was kept: %1&quot; on the status line.</extracomment>
        <translation>joystick nie został jeszcze odczytany</translation>
    </message>
    <message>
        <source>whether the joystick took the last change is not known</source>
        <extracomment>Completes &quot;No history was kept: %1&quot; on the status line.</extracomment>
        <translation>nie wiadomo, czy joystick przyjął ostatnią zmianę</translation>
    </message>
    <message>
        <source>another program&apos;s write is not known</source>
        <extracomment>Completes &quot;No history was kept: %1&quot; on the status line.</extracomment>
        <translation>zapis wykonany przez inny program jest nieznany</translation>
    </message>
</context>
</TS>
