ColorBars(320, 240).Trim(0, 9)
