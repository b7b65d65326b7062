-- What the embedded engine adds to the suite's schema (schema.sql) and SQL Server's dialect
-- cannot declare: the translator reads these statements after that script, on the embedded
-- engine only.

-- Articles by their code without surrounding blanks: the suite compares codes that way
-- (LTRIM(RTRIM(IdArticulo)) = '1001', the box label's join of the box to its article), and the
-- key's own index cannot serve that comparison, so each would read the whole catalogue. Codes
-- stay as stored: right-aligned codes keep their leading blanks in the key.
CREATE INDEX [IX_V_MA_ARTICULOS_IDARTICULO_SIN_BLANCOS] ON [dbo].[V_MA_ARTICULOS] (LTRIM(RTRIM([IDARTICULO])))
GO
