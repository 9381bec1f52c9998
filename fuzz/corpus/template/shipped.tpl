;
; 57xx.tpl: how the Vireon 57xx instruments lay out a waveform image.
;
; An image is the WAVEDESC descriptor followed by the blocks whose lengths it
; gives: USER_TEXT, TRIGTIME, RISTIME, DATA_ARRAY_1 and DATA_ARRAY_2. A block
; of length 0 is absent. An ARRAY block describes one of its items; its items
; share the array's length equally.
;
; Lines starting with ';' (after blanks) and blank lines are comments. A line
; starting with '/' ends this preamble and each block. Then follow the name
; line (the name is read from column 21 on and ends with ';'), the counts of
; blocks, fields and enumeration items, and the blocks. A field line is
; "<offset>", the field's name from column 11 on, ':' and its type: string,
; text, enum, byte, word, long, float, double, unit_definition, time_stamp or
; data. Numbers are signed; enum is an unsigned 16-bit index into the items
; that follow it up to "endenum". A time_stamp holds seconds (double),
; minutes, hours, day, month (one byte each) and year (16 bits).
;
; The byte order of every number is given by COMM_ORDER.
;
/00 000000 VIREON 57XX WAVEFORM TEMPLATE

TEMPLATE_NAME:      VIREON_57_1;

; blocks  fields  enumeration items
  6  49  28

; the descriptor: lengths, counts, scales and set-up (346 bytes)
WAVEDESC: BLOCK
<  0>     DESCRIPTOR_NAME:     string          ; the text "WAVEDESC": every descriptor begins with 'W'
< 16>     TEMPLATE_NAME:       string          ; the name of the template that describes this descriptor
< 32>     COMM_TYPE:           enum            ; element type of the data arrays
              _0      byte
              _1      word
              endenum
< 34>     COMM_ORDER:          enum            ; byte order of the numbers in the image
              _0      HIFIRST
              _1      LOFIRST
              endenum
< 36>     WAVE_DESCRIPTOR:     long            ; bytes of this descriptor
< 40>     USER_TEXT:           long            ; bytes of the USER_TEXT block
< 44>     TRIGTIME_ARRAY:      long            ; bytes of the TRIGTIME array
< 48>     RIS_TIME_ARRAY:      long            ; bytes of the RISTIME array
< 52>     WAVE_ARRAY_1:        long            ; bytes of the first data array
< 56>     WAVE_ARRAY_2:        long            ; bytes of the second data array
< 60>     INSTRUMENT_NAME:     string          ; model of the instrument
< 76>     INSTRUMENT_NUMBER:   long            ; serial number of the instrument
< 80>     TRACE_LABEL:         string          ; name of the trace: C1, M2, F1, TA, ...
< 96>     WAVE_ARRAY_COUNT:    long            ; points in each data array
<100>     POINTS_PER_SCREEN:   long            ; points the acquisition spreads over the grid
<104>     FIRST_VALID_POINT:   long            ; first point that holds an acquired value
<108>     LAST_VALID_POINT:    long            ; last point that holds an acquired value
<112>     FIRST_POINT:         long            ; first point transferred ("WFSU FP")
<116>     SPARSING_FACTOR:     long            ; every how many points one was transferred ("WFSU SP")
<120>     SEGMENT_INDEX:       long            ; segment transferred, 0 for all ("WFSU SN")
<124>     SUBARRAY_COUNT:      long            ; segments of a sequence acquisition, 1 otherwise
<128>     SWEEPS_PER_ACQ:      long            ; sweeps combined into the record
<132>     NOMINAL_BITS:        word            ; resolution of the converter in bits
<134>     ADC_RESOLUTION:      byte            ; bits that the transferred elements carry
<136>     RECORD_TYPE:         enum            ; how the record was acquired
              _0      single_sweep
              _1      sequence
              _2      average
              _3      envelope
              _4      processed
              endenum
<138>     PROCESSING:          enum            ; processing applied after acquisition
              _0      none
              _1      sparsed
              _2      interpolated
              _3      averaged
              _4      math
              endenum
<140>     VERTICAL_GAIN:       float           ; volts of one ADC count
<144>     VERTICAL_OFFSET:     float           ; volts subtracted after scaling: volts = count * gain - offset
<148>     MAX_VALUE:           float           ; largest ADC count the record can hold
<152>     MIN_VALUE:           float           ; smallest ADC count the record can hold
<156>     HORIZ_INTERVAL:      float           ; seconds between points
<160>     HORIZ_OFFSET:        double          ; seconds from the trigger to the first point
<168>     ACQ_DURATION:        double          ; seconds the acquisition took
<176>     VERTICAL_UNIT:       unit_definition ; unit of the values
<224>     HORIZ_UNIT:          unit_definition ; unit of the times
<272>     TRIGGER_TIME:        time_stamp      ; when the (first) trigger occurred
<288>     PROBE_ATTENUATION:   float           ; probe factor of the input
<292>     VOLTS_PER_DIV:       float           ; vertical scale of the input
<296>     TIME_PER_DIV:        float           ; horizontal scale of the acquisition
<300>     COUPLING:            enum            ; input coupling
              _0      DC_50_Ohm
              _1      ground
              _2      DC_1_MOhm
              _3      AC_1_MOhm
              endenum
<302>     BANDWIDTH_LIMIT:     enum            ; input bandwidth limit
              _0      off
              _1      on
              endenum
<304>     WAVE_SOURCE:         enum            ; where the record comes from
              _0      channel_1
              _1      channel_2
              _2      channel_3
              _3      channel_4
              _4      memory
              _5      function
              _6      zoom
              _7      other
              endenum
<306>     TRACE_NOTE:          text            ; a note the user attached to the trace (40 bytes)
/00 ENDBLOCK

; free text the user attached to the waveform
USER_TEXT: BLOCK
<  0>     TEXT:                text            ; up to USER_TEXT bytes of text
/00 ENDBLOCK

; one item per segment of a sequence acquisition
TRIGTIME: ARRAY
<  0>     TRIGGER_TIME:        double          ; seconds of the trigger from the first segment's
<  8>     TRIGGER_OFFSET:      double          ; seconds from the trigger to the segment's first point
/00 ENDBLOCK

; one item per sweep of a random-interleaved acquisition
RISTIME: ARRAY
<  0>     RIS_OFFSET:          double          ; seconds from the trigger to the sweep's first point
/00 ENDBLOCK

; the points of the record
DATA_ARRAY_1: ARRAY
<  0>     MEASUREMENT:         data            ; one ADC count; byte or word by COMM_TYPE
/00 ENDBLOCK

; the second half of a complex record
DATA_ARRAY_2: ARRAY
<  0>     MEASUREMENT:         data            ; one ADC count; byte or word by COMM_TYPE
/00 ENDBLOCK
