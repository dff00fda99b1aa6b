-- love GAME FONT.fnt TEXT_FILE OUT.png WIDTH HEIGHT: prints the text of TEXT_FILE in
-- the BMFont FONT.fnt (in GAME, where LÖVE's file system reads) at (0, 0) in black onto
-- a white canvas of WIDTH x HEIGHT pixels, and writes the canvas as OUT.png.
function love.load(args)
  local fnt, textFile, out = args[1], args[2], args[3]
  local width, height = tonumber(args[4]), tonumber(args[5])
  local input = assert(io.open(textFile, "rb"))
  local text = input:read("*a")
  input:close()

  love.graphics.setDefaultFilter("nearest", "nearest")
  local font = love.graphics.newFont(fnt)
  local canvas = love.graphics.newCanvas(width, height)
  love.graphics.setCanvas(canvas)
  love.graphics.clear(1, 1, 1, 1)
  love.graphics.setColor(0, 0, 0, 1)
  love.graphics.setFont(font)
  love.graphics.print(text, 0, 0)
  love.graphics.setCanvas()

  local output = assert(io.open(out, "wb"))
  output:write(canvas:newImageData():encode("png"):getString())
  output:close()
  love.event.quit(0)
end
